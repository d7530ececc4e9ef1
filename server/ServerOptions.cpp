/*
 * Turns the command line into a ServerOptions, or into a reason why it cannot be used. The
 * arguments are walked as pairs of name and value over a struct that starts with its defaults, so
 * an option left out keeps its default. Each branch stores its value and says whether it was
 * valid, and the first bad one ends the parse with no options and the reason in `problem`. After
 * the walk comes the one rule that spans two options, the choice of the store.
 */
#include "ServerOptions.h"

#include <charconv>

// The option names are spelled out again in ParseServerOptions, so a new option has to be added in
// both places.
const char* const ServerUsage =
    "usage: zelvonia-server (--data DIR | --database postgresql://...) [--port N] [--bind ADDRESS]\n"
    "       [--judge PATH] [--user NAME] [--workers N] [--key-limit PER_MINUTE] [--address-limit "
    "PER_MINUTE]\n"
    "       [--new-player-limit PER_MINUTE] [--rejudge-seconds N] [--rejudge-memory MIB] [--connections N]\n"
    "       [--address-connections N] [--total-connections N] [--request-seconds N]\n"
    "       [--key-cpu SECONDS_PER_MINUTE] [--address-cpu SECONDS_PER_MINUTE] [--chart-quota N]\n"
    "       zelvonia-server --help\n"
    "Started as root it needs --user, the unprivileged user it runs as.\n";

namespace {

// The whole text must be the number, so "8080x" fails. `value` is written before its range is
// judged and may hold a refused number after false; the caller has to discard it.
bool Whole(const std::string& text, int least, int most, int& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= least && value <= most;
}

} // namespace

std::optional<ServerOptions> ParseServerOptions(const std::vector<std::string>& args, std::string& problem) {
    ServerOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        // Returns at once, so --help works without a store, and whatever follows it is not read. A
        // mistake before it is still reported first.
        if (name == "--help" || name == "-h") {
            options.help = true;
            return options;
        }
        // Tested before the name is looked at, so an unknown option at the end is reported as
        // lacking a value.
        if (i + 1 >= args.size()) {
            problem = name + " needs a value";
            return std::nullopt;
        }
        // Steps past the value, so the loop moves on by two. An option given twice keeps its last
        // value.
        const std::string& value = args[++i];
        // A stopover for options whose field needs converting first. It is stored even when out of
        // range, which does no harm because the check below the chain then drops all the options.
        int number = 0;
        bool valid = true;
        if (name == "--data") {
            options.dataFolder = value;
        } else if (name == "--database") {
            options.databaseUrl = value;
            // Only the scheme is checked, in both its spellings; the rest of the URL is not looked
            // at here.
            valid = value.starts_with("postgresql://") || value.starts_with("postgres://");
        } else if (name == "--bind") {
            options.address = value;
        } else if (name == "--judge") {
            options.judge = value;
        } else if (name == "--user") {
            options.user = value;
        } else if (name == "--port") {
            valid = Whole(value, 1, 65535, options.port);
        } else if (name == "--workers") {
            valid = Whole(value, 1, 256, options.workers);
        } else if (name == "--connections") {
            valid = Whole(value, 1, 1000, options.connections);
        } else if (name == "--key-limit") {
            valid = Whole(value, 0, 1000000, options.limits.keyPerMinute);
        } else if (name == "--address-limit") {
            valid = Whole(value, 0, 1000000, options.limits.addressPerMinute);
        } else if (name == "--new-player-limit") {
            valid = Whole(value, 0, 1000000, options.limits.newPlayersPerMinute);
        } else if (name == "--address-connections") {
            valid = Whole(value, 0, 1000000, options.gate.perAddress);
        } else if (name == "--total-connections") {
            valid = Whole(value, 1, 1000000, options.gate.total);
        } else if (name == "--request-seconds") {
            valid = Whole(value, 1, 3600, number);
            options.gate.requestTime = std::chrono::seconds(number);
        } else if (name == "--chart-quota") {
            // 0 means no quota, as PostChart counts uploads only when this is above 0.
            valid = Whole(value, 0, 1000000, options.limits.chartsPerKey);
        } else if (name == "--key-cpu") {
            valid = Whole(value, 0, 100000, number);
            options.shares.keySecondsPerMinute = number;
        } else if (name == "--address-cpu") {
            valid = Whole(value, 0, 100000, number);
            options.shares.addressSecondsPerMinute = number;
        } else if (name == "--rejudge-seconds") {
            valid = Whole(value, 1, 600, number);
            options.rejudge.cpuSeconds = number;
            // The wall clock gets twice the processor time: 30 allows 60 seconds in all.
            options.rejudge.wallSeconds = 2 * number;
        } else if (name == "--rejudge-memory") {
            // Takes 0 or 64 to 65536; 1 to 63 is refused.
            valid = Whole(value, 0, 65536, number) && (number == 0 || number >= 64);
            // MiB to bytes: 64 becomes 67108864. The cast comes before the shift because 65536 MiB
            // is 2 to the 36th, too large for a 32-bit int.
            options.rejudge.memoryBytes = static_cast<long long>(number) << 20;
        } else {
            problem = "unknown option " + name;
            return std::nullopt;
        }
        if (!valid) {
            problem = "bad value for " + name;
            return std::nullopt;
        }
    }
    // Equal means both empty or both given, and each is refused. An empty value counts as not
    // given.
    if (options.dataFolder.empty() == options.databaseUrl.empty()) {
        problem = "give either --data DIR or --database URL";
        return std::nullopt;
    }
    return options;
}
