#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// What the headless sessions share of files and environments.

// A file's bytes; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& path);
// The variables a started program wrote, a NAME=value a line.
std::map<std::string, std::string> ReadVariables(const std::filesystem::path& path);
// What a session's programs take of the test's own environment.
std::map<std::string, std::string> InheritedVariables();

}  // namespace e2e
