-- Schema of the template databases empty_data.mdb and empty_data_CHT.mdb.
-- Number and yes/no columns default to 0 (yes/no hold 0 or 1); text columns have no default and
-- readers take a missing value as empty text. Text compares and sorts without regard to case.

PRAGMA page_size = 4096;

CREATE TABLE system_para (
  lang            INTEGER NOT NULL DEFAULT 0,
  mdb_version     TEXT COLLATE NOCASE,
  timesync_dur    INTEGER NOT NULL DEFAULT 0,
  pan_id          INTEGER NOT NULL DEFAULT 0,
  com_port        INTEGER NOT NULL DEFAULT 0,
  hb_interval     INTEGER NOT NULL DEFAULT 0,
  para_1          INTEGER NOT NULL DEFAULT 0,
  para_2          TEXT COLLATE NOCASE,
  timer_interval  INTEGER NOT NULL DEFAULT 0,
  rf_channel      INTEGER NOT NULL DEFAULT 0
);
INSERT INTO system_para (lang, mdb_version, timesync_dur, pan_id, com_port, hb_interval, para_1,
                         para_2, timer_interval, rf_channel)
VALUES (0, '1.0', 60, 0, 1, 60, 0, '4', 60, 0);

CREATE TABLE cause_of_issues (
  serial_  INTEGER NOT NULL DEFAULT 0,
  inx      INTEGER NOT NULL DEFAULT 0,
  cause    TEXT COLLATE NOCASE
);

CREATE TABLE maintain_properly (
  serial_   INTEGER NOT NULL DEFAULT 0,
  inx       INTEGER NOT NULL DEFAULT 0,
  properly  TEXT COLLATE NOCASE
);

-- The site record: no key, at most one row; the column order is part of the format.
CREATE TABLE user_ref (
  u_company_name          TEXT COLLATE NOCASE,
  u_address               TEXT COLLATE NOCASE,
  u_tel                   TEXT COLLATE NOCASE,
  u_fax                   TEXT COLLATE NOCASE,
  u_email                 TEXT COLLATE NOCASE,
  u_remark                TEXT COLLATE NOCASE,
  u_operating_director_0  TEXT COLLATE NOCASE,
  u_director_mobile_0     TEXT COLLATE NOCASE,
  u_password_0            TEXT COLLATE NOCASE,
  u_operating_director_1  TEXT COLLATE NOCASE,
  u_director_mobile_1     TEXT COLLATE NOCASE,
  u_password_1            TEXT COLLATE NOCASE,
  u_staff_mobile          TEXT COLLATE NOCASE,
  c_supplier              TEXT COLLATE NOCASE,
  c_address               TEXT COLLATE NOCASE,
  c_tel                   TEXT COLLATE NOCASE,
  c_fax                   TEXT COLLATE NOCASE,
  c_email                 TEXT COLLATE NOCASE,
  c_remark                TEXT COLLATE NOCASE,
  c_sales_manager         TEXT COLLATE NOCASE,
  c_manager_mobile        TEXT COLLATE NOCASE,
  c_sales_staff_0         TEXT COLLATE NOCASE,
  c_staff_mobile_0        TEXT COLLATE NOCASE,
  c_sales_staff_1         TEXT COLLATE NOCASE,
  c_staff_mobile_1        TEXT COLLATE NOCASE,
  c_servicing_director    TEXT COLLATE NOCASE,
  c_director_mobile       TEXT COLLATE NOCASE,
  c_staff_mobile          TEXT COLLATE NOCASE
);

-- The register of lubricators and repeaters.
CREATE TABLE kv_ref (
  serial_no              TEXT COLLATE NOCASE,
  application            TEXT COLLATE NOCASE,
  install_region         TEXT COLLATE NOCASE,
  install_date           TEXT COLLATE NOCASE,
  equipment_no           TEXT COLLATE NOCASE,
  grease_no              TEXT COLLATE NOCASE,
  rfid_code              TEXT COLLATE NOCASE,
  zb_node                INTEGER NOT NULL DEFAULT 0,
  auto_id                INTEGER NOT NULL DEFAULT 0,
  initial_setting        INTEGER NOT NULL DEFAULT 0,
  active_setting         INTEGER NOT NULL DEFAULT 0,
  adjust_date            TEXT COLLATE NOCASE,
  operator               TEXT COLLATE NOCASE,
  approval_by            TEXT COLLATE NOCASE,
  equ_type               INTEGER NOT NULL DEFAULT 0,
  lubricator_type        INTEGER NOT NULL DEFAULT 0,
  etr                    TEXT COLLATE NOCASE,
  balance                INTEGER NOT NULL DEFAULT 0,
  inspection_capacity    INTEGER NOT NULL DEFAULT 0,
  date_of_inspection     TEXT COLLATE NOCASE,
  B_designation          TEXT COLLATE NOCASE,
  B_outside_diameter     REAL NOT NULL DEFAULT 0,
  B_total_bearing_width  REAL NOT NULL DEFAULT 0,
  B_condition            INTEGER NOT NULL DEFAULT 0,
  B_replenishing0        REAL NOT NULL DEFAULT 0,
  B_interval0            REAL NOT NULL DEFAULT 0,
  B_replenishing1        REAL NOT NULL DEFAULT 0,
  B_interval1            REAL NOT NULL DEFAULT 0,
  B_type_of_bearing      INTEGER NOT NULL DEFAULT 0,
  B_rotation_speeds      INTEGER NOT NULL DEFAULT 0,
  B_lubricator           INTEGER NOT NULL DEFAULT 0,
  B_temperature          INTEGER NOT NULL DEFAULT 0,
  B_contamination        INTEGER NOT NULL DEFAULT 0,
  B_vibrtaion            INTEGER NOT NULL DEFAULT 0,
  B_moisture             INTEGER NOT NULL DEFAULT 0,
  B_others               TEXT COLLATE NOCASE,
  M_type                 TEXT COLLATE NOCASE,
  M_rpm                  TEXT COLLATE NOCASE,
  M_replenishing0        REAL NOT NULL DEFAULT 0,
  M_interval0            REAL NOT NULL DEFAULT 0,
  M_replenishing1        REAL NOT NULL DEFAULT 0,
  M_interval1            REAL NOT NULL DEFAULT 0,
  M_lubricator           INTEGER NOT NULL DEFAULT 0,
  M_temperature          INTEGER NOT NULL DEFAULT 0,
  M_contamination        INTEGER NOT NULL DEFAULT 0,
  M_vibrtaion            INTEGER NOT NULL DEFAULT 0,
  M_moisture             INTEGER NOT NULL DEFAULT 0,
  M_others               TEXT COLLATE NOCASE,
  g_day                  REAL NOT NULL DEFAULT 0,
  g_week                 REAL NOT NULL DEFAULT 0,
  g_month                REAL NOT NULL DEFAULT 0,
  ref_month              INTEGER NOT NULL DEFAULT 0,
  P_greasing             REAL NOT NULL DEFAULT 0,
  P_interval             REAL NOT NULL DEFAULT 0,
  P_designation          TEXT COLLATE NOCASE,
  P_rotation             REAL NOT NULL DEFAULT 0,
  current_replenishing   REAL NOT NULL DEFAULT 0,
  current_interval       REAL NOT NULL DEFAULT 0,
  para_1                 TEXT COLLATE NOCASE,
  para_2                 TEXT COLLATE NOCASE,
  para_3                 TEXT COLLATE NOCASE,
  para_4                 TEXT COLLATE NOCASE,
  para_5                 TEXT COLLATE NOCASE,
  modify_balance_date    TEXT COLLATE NOCASE,
  patrolled              INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX kv_ref_serial_no ON kv_ref (serial_no);
CREATE INDEX kv_ref_auto_id ON kv_ref (auto_id);

-- Link and warning state, one row per lubricator.
CREATE TABLE connect_status (
  serial_no      TEXT COLLATE NOCASE,
  zb_node        INTEGER NOT NULL DEFAULT 0,
  auto_id        INTEGER NOT NULL DEFAULT 0,
  rfid_code      TEXT COLLATE NOCASE,
  warning_type1  INTEGER NOT NULL DEFAULT 0,
  warning_type2  INTEGER NOT NULL DEFAULT 0,
  warning_type3  INTEGER NOT NULL DEFAULT 0,
  receive_time   TEXT COLLATE NOCASE
);
CREATE INDEX connect_status_serial_no ON connect_status (serial_no);
CREATE INDEX connect_status_auto_id ON connect_status (auto_id);

-- Maintenance history. auto_serial numbers itself above every number present when a writer
-- leaves it out.
CREATE TABLE kv_history (
  auto_serial              INTEGER PRIMARY KEY,
  serial_no                TEXT COLLATE NOCASE,
  zb_node                  INTEGER NOT NULL DEFAULT 0,
  auto_id                  INTEGER NOT NULL DEFAULT 0,
  rfid_code                TEXT COLLATE NOCASE,
  install_region           TEXT COLLATE NOCASE,
  application              TEXT COLLATE NOCASE,
  equipment_no             TEXT COLLATE NOCASE,
  grease_no                TEXT COLLATE NOCASE,
  warning_date             TEXT COLLATE NOCASE,
  index_of_cause           INTEGER NOT NULL DEFAULT 0,
  cause_of_issues          TEXT COLLATE NOCASE,
  index_of_maintain        INTEGER NOT NULL DEFAULT 0,
  maintain_properly        TEXT COLLATE NOCASE,
  description              TEXT COLLATE NOCASE,
  active_setting           INTEGER NOT NULL DEFAULT 0,
  grease_capacity_balance  INTEGER NOT NULL DEFAULT 0,
  grease_capacity_after    INTEGER NOT NULL DEFAULT 0,
  maintenance_date         TEXT COLLATE NOCASE,
  maintenance              TEXT COLLATE NOCASE,
  approval_by              TEXT COLLATE NOCASE
);
CREATE INDEX kv_history_serial_no ON kv_history (serial_no, auto_serial);
CREATE INDEX kv_history_serial_date ON kv_history (serial_no, maintenance_date, auto_serial);
CREATE INDEX kv_history_maintenance_date ON kv_history (maintenance_date);
CREATE INDEX kv_history_cause ON kv_history (index_of_cause, serial_no);
CREATE INDEX kv_history_install_region ON kv_history (install_region);
CREATE INDEX kv_history_application ON kv_history (application);
CREATE INDEX kv_history_equipment_no ON kv_history (equipment_no);
CREATE INDEX kv_history_cause_text ON kv_history (cause_of_issues);
CREATE INDEX kv_history_maintain_text ON kv_history (maintain_properly, description);
CREATE INDEX kv_history_maintenance ON kv_history (maintenance);
CREATE INDEX kv_history_active_setting ON kv_history (active_setting);
CREATE INDEX kv_history_after ON kv_history (grease_capacity_after);

-- Patrol reports brought back from the handheld.
CREATE TABLE kv_history_pda (
  auto_serial              INTEGER PRIMARY KEY,
  serial_no                TEXT COLLATE NOCASE,
  zb_node                  INTEGER NOT NULL DEFAULT 0,
  auto_id                  INTEGER NOT NULL DEFAULT 0,
  rfid_code                TEXT COLLATE NOCASE,
  install_region           TEXT COLLATE NOCASE,
  application              TEXT COLLATE NOCASE,
  equipment_no             TEXT COLLATE NOCASE,
  grease_no                TEXT COLLATE NOCASE,
  warning_date             TEXT COLLATE NOCASE,
  index_of_cause           INTEGER NOT NULL DEFAULT 0,
  cause_of_issues          TEXT COLLATE NOCASE,
  index_of_maintain        INTEGER NOT NULL DEFAULT 0,
  maintain_properly        TEXT COLLATE NOCASE,
  description              TEXT COLLATE NOCASE,
  active_setting           INTEGER NOT NULL DEFAULT 0,
  grease_capacity_balance  INTEGER NOT NULL DEFAULT 0,
  grease_capacity_after    INTEGER NOT NULL DEFAULT 0,
  maintenance_date         TEXT COLLATE NOCASE,
  maintenance              TEXT COLLATE NOCASE,
  approval_by              TEXT COLLATE NOCASE
);
CREATE INDEX kv_history_pda_serial_no ON kv_history_pda (serial_no, auto_serial);

-- The calculation waiting to be registered (at most one row).
CREATE TABLE kv_tmp (
  serial_no              TEXT COLLATE NOCASE,
  rfid_code              TEXT COLLATE NOCASE,
  equ_type               INTEGER NOT NULL DEFAULT 0,
  lubricator_type        INTEGER NOT NULL DEFAULT 0,
  B_designation          TEXT COLLATE NOCASE,
  B_outside_diameter     REAL NOT NULL DEFAULT 0,
  B_total_bearing_width  REAL NOT NULL DEFAULT 0,
  B_condition            INTEGER NOT NULL DEFAULT 0,
  B_replenishing0        REAL NOT NULL DEFAULT 0,
  B_interval0            REAL NOT NULL DEFAULT 0,
  B_replenishing1        REAL NOT NULL DEFAULT 0,
  B_interval1            REAL NOT NULL DEFAULT 0,
  B_type_of_bearing      INTEGER NOT NULL DEFAULT 0,
  B_rotation_speeds      INTEGER NOT NULL DEFAULT 0,
  B_lubricator           INTEGER NOT NULL DEFAULT 0,
  B_temperature          INTEGER NOT NULL DEFAULT 0,
  B_contamination        INTEGER NOT NULL DEFAULT 0,
  B_vibrtaion            INTEGER NOT NULL DEFAULT 0,
  B_moisture             INTEGER NOT NULL DEFAULT 0,
  B_others               TEXT COLLATE NOCASE,
  M_type                 TEXT COLLATE NOCASE,
  M_rpm                  TEXT COLLATE NOCASE,
  M_replenishing0        REAL NOT NULL DEFAULT 0,
  M_interval0            REAL NOT NULL DEFAULT 0,
  M_replenishing1        REAL NOT NULL DEFAULT 0,
  M_interval1            REAL NOT NULL DEFAULT 0,
  M_lubricator           INTEGER NOT NULL DEFAULT 0,
  M_temperature          INTEGER NOT NULL DEFAULT 0,
  M_contamination        INTEGER NOT NULL DEFAULT 0,
  M_vibrtaion            INTEGER NOT NULL DEFAULT 0,
  M_moisture             INTEGER NOT NULL DEFAULT 0,
  M_others               TEXT COLLATE NOCASE,
  g_day                  REAL NOT NULL DEFAULT 0,
  g_week                 REAL NOT NULL DEFAULT 0,
  g_month                REAL NOT NULL DEFAULT 0,
  ref_month              INTEGER NOT NULL DEFAULT 0,
  P_greasing             REAL NOT NULL DEFAULT 0,
  P_interval             REAL NOT NULL DEFAULT 0,
  P_designation          TEXT COLLATE NOCASE,
  P_rotation             REAL NOT NULL DEFAULT 0,
  current_replenishing   REAL NOT NULL DEFAULT 0,
  current_interval       REAL NOT NULL DEFAULT 0,
  etr                    TEXT COLLATE NOCASE,
  para_1                 TEXT COLLATE NOCASE,
  para_2                 TEXT COLLATE NOCASE,
  para_3                 TEXT COLLATE NOCASE,
  para_4                 TEXT COLLATE NOCASE,
  para_5                 TEXT COLLATE NOCASE
);

-- Patrol bookkeeping: exactly one row.
CREATE TABLE patrol_time (
  kv_history_record_num  INTEGER NOT NULL DEFAULT 0,
  download_time          TEXT COLLATE NOCASE,
  upload_time            TEXT COLLATE NOCASE
);
INSERT INTO patrol_time (kv_history_record_num) VALUES (0);
