// The uploader's name and the "Uploaded by" line.
#pragma once

#include <string_view>

#include "console/text.h"

struct JobContext;

// Where PCBoard keeps the caller's record: PCBDRIVE, then PCBDIR, then "\PCBOARD.SYS".
Text<128> PcbSysPath(std::string_view drive, std::string_view directory);

// Takes the caller's name from PCBOARD.SYS (the sysop's name in local runs) and replaces it by
// its pair in Settings.uploaderDbFile when there is one; keeps the time for "%t".
void FindUploaderName(JobContext& job);
// Fills Settings.uploadedByTemplate with the name into job.uploadedBy.
void FillUploadedByLine(JobContext& job);
