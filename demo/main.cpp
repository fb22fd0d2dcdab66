/*
 * Starts fsdemo by passing the command line, program details and menu routine to RunProgram, whose
 * result becomes the exit code.
 */
#include "demo/fsdemo.h"
#include "platform/host/program.h"

int main(int argc, char** argv) {
  return fs::platform::RunProgram(argc, argv, fs::demo::FsdemoInfo(), fs::demo::FsdemoMain);
}
