-- What the editor's Generate form uses of the demo package "dm": the key
-- columns of the demo tables, the yes/no domain "yeno" of the companions a
-- session of type 4 gives its text columns, and the labels of the
-- generated groups, headings and range fields.

INSERT INTO sim_index_fields (cpac, cmod, flno, seqn, name) VALUES
    ('dm', 'ord', '100', 1, 'dmord100.orno'),
    ('dm', 'com', '010', 1, 'dmcom010.cuno');

-- A check box whose yes value is 1.
INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, "desc", leng, lene, difo, digb, diga) VALUES
    ('dm', 'D01', '00', '', 'yeno', 'Yes or no', 3, 0, '', 0, 0);

INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) VALUES
    ('dm', 'yeno', 7, 1, 0, 2, 1);

INSERT INTO kxadv401 (cpac, cdom, ctnm, cnst) VALUES
    ('dm', 'yeno', 'yes', 1),
    ('dm', 'yeno', 'no',  2);

INSERT INTO kxadv402 (cpac, cdom, cnst, clan, edes) VALUES
    ('dm', 'yeno', 1, '2', 'Yes'),
    ('dm', 'yeno', 2, '2', 'No');

INSERT INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, "desc", leng, seak)
SELECT '2', 'dm', 1, 'D01', '00', '', column1, column2, length(column2), column3 FROM (VALUES
    ('dmgen.select',      'Selection',   'SELECTION'),
    ('dmgen.attachments', 'Attachments', 'ATTACHMENT'),
    ('dmgen.from.uc',     'From',        'FROM'),
    ('dmgen.to.uc',       'To',          'TO'),
    ('dmgen.hyphen',      '-',           '-'),
    ('dmgen.from.lc',     'from',        'FROM'),
    ('dmgen.to.lc',       'to',          'TO')
);

INSERT INTO sim_group_labels (clan, cpac, clab, tdsc, fdsc) VALUES
    ('2', 'dm', 'dmgen.select',      'Selection',   'Selection'),
    ('2', 'dm', 'dmgen.attachments', 'Attachments', 'Attachments');
