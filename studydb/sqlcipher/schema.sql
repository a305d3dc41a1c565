-- The study database as ArdenoSync reads and writes it: the tables that the
-- desktop application of the study keeps, with the columns the conduit uses.
--
-- Conventions: keys the database assigns are INTEGER PRIMARY KEY AUTOINCREMENT;
-- Yes/No columns are declared BOOLEAN and hold 1 or 0; date-times are text
-- 'YYYY-MM-DD HH:MM:SS' and a time of day alone is 'HH:MM:SS'. Text compares
-- without regard to case, as it did in the Access database this file replaces.
-- References between tables are not enforced: the desktop application keeps
-- them, and the conduit must cope with rows whose partner is missing.

CREATE TABLE tbl_Account (
  AccountId        INTEGER PRIMARY KEY AUTOINCREMENT,
  Name             TEXT COLLATE NOCASE
);

CREATE TABLE tbl_Protocol (
  ProtocolId       INTEGER PRIMARY KEY AUTOINCREMENT,
  AccountId        INTEGER,
  Name             TEXT COLLATE NOCASE,
  Version          TEXT COLLATE NOCASE,
  DateCreated      DATETIME,
  DateModified     DATETIME,
  WirelessPassword TEXT,
  SyncId           TEXT COLLATE NOCASE
);

CREATE TABLE tbl_Participant (
  ParticipantId    INTEGER PRIMARY KEY AUTOINCREMENT,
  ParticipantCode  TEXT COLLATE NOCASE,
  ProtocolId       INTEGER,
  Active           BOOLEAN DEFAULT 0,
  DeviceType       TEXT COLLATE NOCASE,
  LastSyncTime     DATETIME,
  LastSyncStatus   TEXT,
  Dirty            BOOLEAN DEFAULT 0
);

CREATE TABLE tbl_Questionnaire (
  QuestionnaireId  INTEGER PRIMARY KEY AUTOINCREMENT,
  ProtocolID       INTEGER,
  Name             TEXT COLLATE NOCASE,
  TimeoutMinutes   INTEGER,
  AllowGoBack      BOOLEAN DEFAULT 0,
  SyncId           TEXT COLLATE NOCASE
);

CREATE TABLE tbl_Item (
  ItemId           INTEGER PRIMARY KEY AUTOINCREMENT,
  questionnaireId  INTEGER,
  Code             TEXT COLLATE NOCASE,
  FirstQuestion    BOOLEAN DEFAULT 0
);

CREATE TABLE tbl_Alert (
  AlertId          INTEGER PRIMARY KEY AUTOINCREMENT,
  ParticipantId    INTEGER,
  QuestionnaireId  INTEGER,
  Type             TEXT COLLATE NOCASE,
  Sunday           BOOLEAN DEFAULT 0,
  Monday           BOOLEAN DEFAULT 0,
  Tuesday          BOOLEAN DEFAULT 0,
  Wednesday        BOOLEAN DEFAULT 0,
  Thursday         BOOLEAN DEFAULT 0,
  Friday           BOOLEAN DEFAULT 0,
  Saturday         BOOLEAN DEFAULT 0
);

CREATE TABLE tbl_AlertTime (
  AlertTimeId      INTEGER PRIMARY KEY AUTOINCREMENT,
  AlertId          INTEGER,
  AlertTime        TIME
);

CREATE TABLE tbl_DeviceSession (
  SessionID            INTEGER PRIMARY KEY AUTOINCREMENT,
  ProtocolId           INTEGER,
  UniqueName           TEXT COLLATE NOCASE,
  BeginTime            DATETIME,
  EndTime              DATETIME,
  ParticipantCode      TEXT COLLATE NOCASE,
  SourceQuestionnaire  TEXT COLLATE NOCASE,
  SourceAccount        TEXT COLLATE NOCASE,
  LastServerUpdateTime DATETIME,
  Dirty                BOOLEAN DEFAULT 0
);

CREATE TABLE tbl_Result (
  ResultId             INTEGER PRIMARY KEY AUTOINCREMENT,
  SessionID            INTEGER,
  ResultTime           DATETIME,
  Item                 TEXT,
  result               TEXT,
  LastServerUpdateTime DATETIME,
  Dirty                BOOLEAN DEFAULT 0
);

CREATE INDEX idx_Participant_ParticipantCode ON tbl_Participant (ParticipantCode);
CREATE INDEX idx_DeviceSession_ParticipantCode ON tbl_DeviceSession (ParticipantCode);
CREATE INDEX idx_Protocol_SyncId ON tbl_Protocol (SyncId);
CREATE INDEX idx_Questionnaire_SyncId ON tbl_Questionnaire (SyncId);
CREATE INDEX idx_Item_QuestionnaireId ON tbl_Item (questionnaireId);
CREATE INDEX idx_Alert_QuestionnaireId ON tbl_Alert (QuestionnaireId);
CREATE INDEX idx_AlertTime_AlertId ON tbl_AlertTime (AlertId);
CREATE INDEX idx_Result_SessionID ON tbl_Result (SessionID);

-- The ledger of uploaded handheld records: one row for every session, answer
-- and alarm audit entry the conduit stored, naming the handheld record it came
-- from. The digest is taken over the record's bytes, so a unique id the
-- handheld reuses for new content is new data. Written in the transaction that
-- stores the rows, it is what keeps a record from being stored twice.
-- HistoryId is the HotSync (tbl_SyncHistory) that stored the record.
CREATE TABLE IF NOT EXISTS tbl_UploadLedger (
  LedgerId             INTEGER PRIMARY KEY AUTOINCREMENT,
  ParticipantCode      TEXT NOT NULL COLLATE NOCASE,
  HandheldDatabase     TEXT NOT NULL,
  RecordUniqueId       INTEGER NOT NULL,
  RecordDigest         TEXT NOT NULL,
  SessionID            INTEGER NOT NULL,
  UploadTime           DATETIME,
  HistoryId            BIGINT,
  UNIQUE (ParticipantCode, HandheldDatabase, RecordUniqueId, RecordDigest)
);
-- The HotSync that stored a session is looked up by the session.
CREATE INDEX IF NOT EXISTS idx_UploadLedger_SessionID ON tbl_UploadLedger (SessionID, HistoryId);

-- The HotSync history: one row per HotSync that reached the study database,
-- written when it starts and completed when it ends, each in a transaction of
-- its own. A row without an EndTime belongs to a HotSync that never finished.
-- Outcome is "succeeded", "incomplete" (records stayed on the handheld) or
-- "failed"; Detail says why when it is not "succeeded", and names the sessions
-- deleted on the handheld, which were not uploaded. DesktopTimeZone (its IANA
-- name) and DesktopUtcOffset (minutes east of UTC) are the desktop's zone as the
-- HotSync started; ProtocolVersion is the version the handheld's protocol table
-- held at the upload; ClockSuspectSessions counts the sessions uploaded whose
-- times lie after the HotSync or long before their protocol reached the handheld.
CREATE TABLE IF NOT EXISTS tbl_SyncHistory (
  HistoryId            INTEGER PRIMARY KEY AUTOINCREMENT,
  ParticipantCode      TEXT COLLATE NOCASE,
  StartTime            DATETIME,
  EndTime              DATETIME,
  Outcome              TEXT,
  Detail               TEXT,
  RecordsStored        INTEGER,
  RecordsAlreadyStored INTEGER,
  RecordsLeft          INTEGER,
  ProtocolLoaded       BOOLEAN,
  HostName             TEXT,
  ConduitVersion       TEXT,
  DesktopTimeZone      TEXT,
  DesktopUtcOffset     INTEGER,
  ProtocolVersion      TEXT,
  ClockSuspectSessions BIGINT
);

-- The time zone a participant lives in, by its IANA name ("Europe/Berlin"),
-- set by the study team. The handheld's times are its local wall-clock times;
-- this zone says which instants they are. A participant without a row is
-- taken to live in the zone of the desktop of their HotSyncs.
CREATE TABLE IF NOT EXISTS tbl_ParticipantZone (
  ParticipantCode      TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,
  TimeZone             TEXT NOT NULL
);

-- The audit trail: one row for every change or removal of a stored session,
-- answer or alarm audit entry, written by the database's own triggers whoever
-- makes it. Old and new values are the row's columns as SQL literals. Each row
-- is chained to the one before by Hash, the SHA-256 of its fields and the
-- previous row's Hash; a row written where no program computes the hash (the
-- sqlcipher shell) has none until the next program run seals it.
CREATE TABLE IF NOT EXISTS tbl_AuditTrail (
  AuditId              INTEGER PRIMARY KEY AUTOINCREMENT,
  ChangedAt            DATETIME NOT NULL,
  RoleName             TEXT NOT NULL,
  Site                 TEXT COLLATE NOCASE,
  TableName            TEXT NOT NULL,
  RowKey               TEXT,
  Action               TEXT NOT NULL,
  OldValues            TEXT,
  NewValues            TEXT,
  Reason               TEXT,
  PrevHash             TEXT,
  Hash                 TEXT
);
