#pragma once

namespace stampwright::reliability {

// The undo journal's rows of the report: runs taken back after kills, after files changed,
// from the desktop program, with odd names; journals that cannot be written, are cut, are
// edited by hand, or name folders that are gone.
void ReportUndoFaults();

} // namespace stampwright::reliability
