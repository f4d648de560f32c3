// A run of VORLIX from its command line to the last step.
#pragma once

// Start-up in its fixed order (error report and retry settings, DOS start-up, usage screen,
// classification, switches, banner, PCBOARD.DAT, the configuration), then the pipeline. Never
// returns: every way out ends through the run time's exit chain with the run's exit code.
[[noreturn]] void RunVorlix(int argc, char** argv);
