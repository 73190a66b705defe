/*
 * Replaces the running process with the fetch program that sits beside this executable, passing on
 * the same arguments. FetchProgramPath finds the program and HandOverToFetchProgram builds its
 * argument list and calls execv.
 */
#include "cli/fetch_handover.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/cli.h"

namespace kestrova {

namespace {

// Joined to the folder of the running executable, with lexically_normal folding the "..": for
// /opt/k/bin/kestrova-cli this gives /opt/k/libexec/kestrova/kestrova-fetch.
constexpr const char* kFetchProgram = "../libexec/kestrova/kestrova-fetch";

// Found from the program's own file, never from PATH or the working folder.
std::string FetchProgramPath() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return kFetchProgram;
  return (self.parent_path() / kFetchProgram).lexically_normal().string();
}

}  // namespace

int HandOverToFetchProgram(const std::vector<std::string>& args, std::ostream& err) {
  std::string program = FetchProgramPath();
  // argv[0] is the program path. The pointers borrow the strings of `args`, which outlive the
  // execv call, and the list ends with nullptr as execv requires.
  std::vector<char*> words = {program.data()};
  for (const std::string& arg : args) words.push_back(const_cast<char*>(arg.c_str()));
  words.push_back(nullptr);
  // Flushed first, because a successful execv replaces the process image and any output still
  // buffered in `err` would be lost.
  err.flush();
  ::execv(program.c_str(), words.data());
  // Reached only when execv fails; errno still holds the reason it gave.
  err << "kestrova-cli fetch: 取得のプログラムを起動できません: " << program << ": " << std::strerror(errno) << "\n";
  return kExitFailure;
}

}  // namespace kestrova
