/*
 * Turns the command line into options and hands them to the launcher, whose result becomes the
 * exit status; a bad command line exits with 2.
 */
#include <iostream>

#include "app_factory.h"
#include "command_line.h"
#include "launcher.h"

int main(int argc, char** argv) {
  launcher::LaunchOptions options;
  std::string error;
  if (!launcher::ParseCommandLine(argc, argv, options, error)) {
    std::cerr << "pocket-order: " << error << "\n";
    return 2;
  }
  if (options.help) {
    std::cout << launcher::UsageText("pocket-order");
    return 0;
  }
  return launcher::RunLauncher(options, launcher::CreateApplication, std::cout, std::cerr);
}
