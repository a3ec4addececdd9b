-- The six enumerations of the editor, domains of the tools package "kx"
-- in the tools VRC K01/00: field types, zoom types, data alignments, label
-- positions, data types of domains and the link types of form commands.
-- Each is an enumerated domain (data type 7 of adv.type) without a check
-- box; its constants' names are in kxadv401, their descriptions in the
-- base language "2" in kxadv402.

INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, "desc")
SELECT 'kx', 'K01', '00', '', column1, column2 FROM (VALUES
    ('adv.typf', 'Field type'),
    ('adv.zoom', 'Zoom type'),
    ('adv.adju', 'Data alignment'),
    ('adv.lpos', 'Label position'),
    ('adv.type', 'Data type'),
    ('adv.btyp', 'Form command link type')
);

-- Domain data: enumerated, no check box, not segmented. The flags take
-- the host's 1 for yes and 2 for no.
INSERT INTO sim_domains (cpac, dtyp, chkb, difl, segm, yesv, cdom)
SELECT 'kx', 7, 2, 0, 2, 0, column1 FROM (VALUES
    ('adv.typf'),
    ('adv.zoom'),
    ('adv.adju'),
    ('adv.lpos'),
    ('adv.type'),
    ('adv.btyp')
);

-- The constants: domain, value, name and description.
CREATE TEMPORARY TABLE seed_enum_constants (
    cdom TEXT NOT NULL,
    cnst INTEGER NOT NULL,
    ctnm TEXT NOT NULL,
    edes TEXT NOT NULL
);

INSERT INTO seed_enum_constants (cdom, cnst, ctnm, edes) VALUES
    ('adv.typf', 1,  'input',           'Input'),
    ('adv.typf', 2,  'display',         'Display'),
    ('adv.typf', 3,  'input.alone',     'Input only'),
    ('adv.typf', 4,  'display.alone',   'Display only'),
    ('adv.typf', 5,  'workflow.status', 'Workflow status'),
    ('adv.zoom', 1,  'none',            'No zoom'),
    ('adv.zoom', 2,  'session',         'Session'),
    ('adv.zoom', 3,  'menu',            'Menu'),
    ('adv.adju', 1,  'none',            'None'),
    ('adv.adju', 2,  'left',            'Left'),
    ('adv.adju', 3,  'right',           'Right'),
    ('adv.lpos', 1,  'left',            'Left of the field'),
    ('adv.lpos', 2,  'above',           'Above the field'),
    ('adv.lpos', 3,  'right',           'Right of the field'),
    ('adv.type', 1,  'byte',            'Byte'),
    ('adv.type', 2,  'integer',         'Integer'),
    ('adv.type', 3,  'long',            'Long'),
    ('adv.type', 4,  'float',           'Float'),
    ('adv.type', 5,  'double',          'Double'),
    ('adv.type', 6,  'string',          'String'),
    ('adv.type', 7,  'enum',            'Enumerated'),
    ('adv.type', 8,  'set',             'Set'),
    ('adv.type', 9,  'date',            'Date'),
    ('adv.type', 10, 'text',            'Text'),
    ('adv.type', 11, 'mbstring',        'Multibyte string'),
    ('adv.type', 12, 'time',            'Time'),
    ('adv.type', 13, 'utc',             'Date and time'),
    ('adv.type', 14, 'binary',          'Binary'),
    ('adv.btyp', 1,  'session',         'Session'),
    ('adv.btyp', 2,  'group',           'Group'),
    ('adv.btyp', 3,  'field',           'Field'),
    ('adv.btyp', 4,  'menu',            'Menu');

INSERT INTO kxadv401 (cpac, cdom, ctnm, cnst)
SELECT 'kx', cdom, ctnm, cnst FROM seed_enum_constants;

INSERT INTO kxadv402 (cpac, cdom, cnst, clan, edes)
SELECT 'kx', cdom, cnst, '2', edes FROM seed_enum_constants;

DROP TABLE seed_enum_constants;

-- The selection domain of the tools package: the domain of the field
-- "sel.use." and a table that the editor adds for a selection group, an
-- option set (control type 3) shown for display with the initial value
-- "kxstpselection.custom". An enumeration like those above, with the one
-- constant that initial value names.
INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, "desc")
VALUES ('kx', 'K01', '00', '', 'stpselection', 'Selection');

INSERT INTO sim_domains (cpac, dtyp, chkb, difl, segm, yesv, cdom)
VALUES ('kx', 7, 2, 0, 2, 0, 'stpselection');

INSERT INTO kxadv401 (cpac, cdom, ctnm, cnst) VALUES ('kx', 'stpselection', 'custom', 1);

INSERT INTO kxadv402 (cpac, cdom, cnst, clan, edes) VALUES ('kx', 'stpselection', 1, '2', 'Custom');
