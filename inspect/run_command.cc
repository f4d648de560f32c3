#include "inspect/run_command.h"

#include "platform/process.h"

int16_t RunCommand(const JobContext& job, std::string_view tail, bool restoreVectors) {
  Text<kProgramNameMax> program = job.comspec;
  Text<kCommandTailMax> cut = tail;
  if (restoreVectors) dos::SetSignalsAside();
  uint16_t startError = dos::Exec(program.view(), cut.view());
  if (restoreVectors) dos::RestoreSignals();
  return int16_t(startError);
}
