// Descriptions typed or imported at the console.
#pragma once

struct JobContext;

// In local runs without a description: the operator types or imports one, or the default
// description is taken without a prompt in automatic runs.
void LocalDescription(JobContext& job);
// Appends the description the caller typed at upload time to a text upload.
void AppendTypedDescription(JobContext& job);
