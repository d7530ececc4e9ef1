#pragma once
// A player's name as the server compares names: every letter in its lower case, so "Aki", "AKI" and
// "aki" are one name and belong to one player.
#include <string>

// `name` must be valid UTF-8 (as IsPlainText checks).
std::string FoldedName(const std::string& name);
