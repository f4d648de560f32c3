// Repacking ARJ and LZH uploads to ZIP.
#pragma once

struct JobContext;

// Unpacks an ARJ or LZH upload in its own work directory and packs the files into a ZIP of the
// same name, which takes the upload's place; uploadPath and kind then name the ZIP. A repack
// that does not come through leaves the upload where and as it was.
void RepackToZip(JobContext& job);

// The repacking of one kind, called by RepackToZip while the work directory exists.
void RepackArj(JobContext& job);
void RepackLzh(JobContext& job);
