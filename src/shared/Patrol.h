#pragma once
// The patrol baseline: patrol_time.kv_history_record_num holds the number N of history rows at the
// end of the last download to the handheld; the baseline is the auto_serial of the N-th history
// row in auto_serial order (0 when N is 0 or the table holds fewer rows). History rows above it
// were written since that download.
#include <QtGlobal>

qint64 Patrol_Baseline_Serial();

// After history rows were deleted: N becomes the number of rows whose auto_serial is not above
// `baseline` (taken before the deletion), so that the baseline still ends at the same row.
void Recount_Patrol_Baseline(qint64 baseline);
