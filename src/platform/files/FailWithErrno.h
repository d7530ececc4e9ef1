#pragma once
// The files' calls that fail with errno set report what they were doing and why, in one form.
#include <cerrno>
#include <cstring>
#include <string>

// `problem` becomes "`what`: <errno's reason>"; false, for returning at once.
inline bool FailWithErrno(std::string& problem, const std::string& what) {
    problem = what + ": " + std::strerror(errno);
    return false;
}
