// The caller's notice pcbpass.txt, which PCBoard shows after the upload test.
#pragma once

struct JobContext;

// Written into the current directory; an existing notice is overwritten.
inline constexpr char kPassNoticeName[] = "pcbpass.txt";

// The built-in notice. A notice that cannot be written ends the run as a run-time error.
void WritePassNotice(JobContext& job);
// The notice from Settings.passTemplateFile with its macros filled in and "|dz" replaced by the
// description. A missing template ends the run as a run-time error.
void WritePassTemplate(JobContext& job);
