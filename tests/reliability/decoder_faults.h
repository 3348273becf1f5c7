#pragma once

namespace stampwright::reliability {

// The rows of the report for hostile photos among an event's cameras: each must cost its own
// vote only, and every camera's shift is still found.
void ReportDecoderFaults();

} // namespace stampwright::reliability
