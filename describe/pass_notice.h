// The caller's notice pcbpass.txt, which PCBoard shows after the upload test.
#pragma once

struct JobContext;

// The built-in notice.
void WritePassNotice(JobContext& job);
// The notice from Settings.passTemplateFile with its macros filled in.
void WritePassTemplate(JobContext& job);
