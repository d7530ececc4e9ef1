#pragma once
#include <string>
#include <string_view>

// A song's title names its folders and files, so only a title that is safe in a path and equal to
// its folder's name is accepted.
constexpr std::size_t SongTitleLimit = 46; // bytes; the longest title every derived path has room for

// Why the title cannot name the song's files ("" when it can); titleHadZeroByte: the title field held a
// zero byte, so the text seen here ended early.
std::string SongTitleProblem(std::string_view title, bool titleHadZeroByte, std::string_view folder);
