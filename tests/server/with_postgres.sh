#!/usr/bin/env bash
# Runs a command with a throw-away PostgreSQL cluster: made in a temporary folder, run by the
# unprivileged "postgres" user (as the current user when not root), listening only on 127.0.0.1 with
# a random password, named in ZELVONIA_TEST_POSTGRES, and stopped and removed however the command ends.
set -euo pipefail

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
    echo "with_postgres.sh: PostgreSQL is not installed (./check installs it)" >&2
    exit 1
fi

folder=$(mktemp -d /tmp/zelvonia-postgres.XXXXXX)
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$folder"
    as_owner=(runuser -u postgres --)
fi
# Run from the cluster's folder: the owner may not be allowed into the caller's.
as_postgres() {
    (cd "$folder" && "${as_owner[@]}" "$@")
}
cleanup() {
    as_postgres "$bin/pg_ctl" -D "$folder/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$folder"
}
trap cleanup EXIT INT TERM

password=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf '%s\n' "$password" > "$folder/password"
chmod 600 "$folder/password"
[ ${#as_owner[@]} -eq 0 ] || chown postgres: "$folder/password"
as_postgres "$bin/initdb" -D "$folder/data" -U zelvonia --pwfile="$folder/password" -A scram-sha-256 \
    --no-sync >"$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
rm -f "$folder/password"

started=no
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 20000))
    if as_postgres "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off" start >/dev/null; then
        started=yes
        break
    fi
done
if [ "$started" != yes ]; then
    cat "$folder/server.log" >&2
    exit 1
fi

export ZELVONIA_TEST_POSTGRES="postgresql://zelvonia:$password@127.0.0.1:$port/postgres"
timeout 600 "$@"
