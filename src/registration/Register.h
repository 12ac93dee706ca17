#pragma once
// The register of lubricators: plain procedures behind the registration screen.
#include <QString>

// Drops any calculation waiting to be registered ("delete from kv_tmp").
void Delete_kv_tmp();
