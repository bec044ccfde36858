// make_word_list INPUT.txt OUTPUT: turns a UTF-8 text file with one entry a line into a word
// list file in the program's format.
#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "store/word_list_file.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_word_list INPUT.txt OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "make_word_list: cannot open " << argv[1] << ": " << std::strerror(errno) << "\n";
    return 1;
  }
  std::vector<std::string> entries;
  std::string line;
  bool first = true;
  while (std::getline(in, line)) {
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // byte order mark
    first = false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) entries.push_back(line);
  }
  if (in.bad()) {
    std::cerr << "make_word_list: cannot read " << argv[1] << "\n";
    return 1;
  }
  try {
    store::WriteWordList(argv[2], entries);
  } catch (const std::exception& e) {
    std::cerr << "make_word_list: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
