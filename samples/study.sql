-- The sample study as `ardeno study build` makes it of the workbook
-- samples/study/ (the demo builds it so): a small sleep and mood diary of the
-- account "Sleep Lab" with three participants, kept as SQL for loading by hand
-- with `ardeno studydb load`. Its protocol document, samples/Backup/Mood and
-- Sleep.tqv, is the build's document of the same workbook; edit the workbook,
-- and keep both equal to what it builds (a test compares them).
--
-- Keys are given explicitly so that the rows below can refer to each other.

INSERT INTO tbl_Account (AccountId, Name) VALUES (1, 'Sleep Lab');

INSERT INTO tbl_Protocol
  (ProtocolId, AccountId, Name, Version, DateCreated, DateModified, WirelessPassword, SyncId)
VALUES
  (1, 1, 'Mood and Sleep', '1.2.0', '2024-01-08 09:00:00', '2024-01-15 14:30:00', '',
   '6F1C2A8E-3B7D-4E52-9A61-0C5D8B2F4E17');

INSERT INTO tbl_Participant (ParticipantId, ParticipantCode, ProtocolId, Active, DeviceType)
VALUES
  (1, 'P101', 1, 1, 'Palm'),
  (2, 'P102', 1, 1, 'Palm'),
  (3, 'P103', 1, 1, 'Palm');

-- P101 lives in Berlin: the handheld's times are its local wall-clock times, and
-- this zone says which instants they are. P102 and P103 have none set, so the
-- zone of their HotSyncs' desktop applies (see `ardeno studydb zone`).
INSERT INTO tbl_ParticipantZone (ParticipantCode, TimeZone) VALUES ('P101', 'Europe/Berlin');

INSERT INTO tbl_Questionnaire (QuestionnaireId, ProtocolID, Name, TimeoutMinutes, AllowGoBack, SyncId)
VALUES
  (1, 1, 'Morning',    30, 1, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F001'),
  (2, 1, 'Evening',    45, 1, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F002'),
  (3, 1, 'Mood check', 15, 0, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F003'),
  (4, 1, 'Caffeine',   20, 0, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F004'),
  (5, 1, 'Nap log',    60, 1, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F005'),
  (6, 1, 'After nap',  20, 0, 'A3E1B7C2-5D44-4F0A-8C19-2B6E7D90F006');

INSERT INTO tbl_Item (questionnaireId, Code, FirstQuestion)
VALUES
  (1, 'M0', 1),
  (2, 'E1', 1),
  (3, 'C1', 1),
  (4, 'K1', 1),
  (5, 'N1', 1),
  (6, 'A1', 1);

-- Morning: one fixed schedule for everyone, every day at 07:30.
INSERT INTO tbl_Alert
  (AlertId, ParticipantId, QuestionnaireId, Type,
   Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
VALUES
  (1, NULL, 1, 'fixedschedule', 1, 1, 1, 1, 1, 1, 1);
INSERT INTO tbl_AlertTime (AlertId, AlertTime) VALUES (1, '07:30:00');

-- Evening: each participant's own bedtime prompt. P101 is not asked on
-- Saturdays; P103 is asked twice, the second time as a reminder.
INSERT INTO tbl_Alert
  (AlertId, ParticipantId, QuestionnaireId, Type,
   Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
VALUES
  (2, 1, 2, 'perdevice', 1, 1, 1, 1, 1, 1, 0),
  (3, 2, 2, 'perdevice', 1, 1, 1, 1, 1, 1, 1),
  (4, 3, 2, 'perdevice', 1, 1, 1, 1, 1, 1, 1);
INSERT INTO tbl_AlertTime (AlertId, AlertTime)
VALUES
  (2, '21:30:00'),
  (3, '22:00:00'),
  (4, '21:00:00'),
  (4, '22:15:00');
