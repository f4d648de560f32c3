// Repacking ARJ and LZH uploads to ZIP.
#pragma once

struct JobContext;

// Unpacks an ARJ or LZH upload in its own work directory and packs the files into a ZIP of the
// same name, which takes the upload's place; uploadPath and kind then name the ZIP.
void RepackToZip(JobContext& job);
