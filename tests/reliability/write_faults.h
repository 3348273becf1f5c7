#pragma once

namespace stampwright::reliability {

// The rows of the report for recorded times written inside the files: a run killed part-way
// through photos and movies, then taken back.
void ReportWriteFaults();

} // namespace stampwright::reliability
