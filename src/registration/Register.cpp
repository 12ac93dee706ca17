#include "registration/Register.h"

#include "shared/Db.h"

void Delete_kv_tmp() { gConn.exec("delete from kv_tmp"); }
