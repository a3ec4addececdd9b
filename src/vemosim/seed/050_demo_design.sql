-- The stored design of the demo form "1110m0001" (package "dm", module
-- "ord", VRC D01/00, language "2", form version 13), together with the
-- labels, group labels, domains, enumeration constants and the icon its
-- fields name, and the technical documentation of the customer field.
--
-- The form (group 1, virtual) holds two groups: the overview (group 2,
-- repeating, shown in both views) with the order number, the customer and
-- its dependent name, the order date and the status; the details (group 3,
-- framed, single occurrence only) with a heading, the amount, the approval
-- check box, the note, the three delivery address lines, the item and a
-- picture. Order numbers (omod) run 10, 20, ... 140 in tree order; the
-- links of the placement rows and the first field of a group name omods.
-- Host Booleans: 1 yes, 2 no.

-- Labels of the fields and groups, one line high, as long as their text.
INSERT INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, "desc", leng, seak)
SELECT '2', 'dm', 1, 'D01', '00', '', column1, column2, length(column2), column3 FROM (VALUES
    ('dmorno',    'Order',            'ORDER'),
    ('dmcuno',    'Customer',         'CUSTOMER'),
    ('dmdsca',    'Name',             'NAME'),
    ('dmodat',    'Order date',       'ORDERDATE'),
    ('dmstat',    'Status',           'STATUS'),
    ('dmhdg.det', 'Order details',    'ORDERDETAI'),
    ('dmamnt',    'Amount',           'AMOUNT'),
    ('dmappr',    'Approved',         'APPROVED'),
    ('dmnote',    'Note',             'NOTE'),
    ('dmdlad',    'Delivery address', 'DELIVERYAD'),
    ('dmitem',    'Item',             'ITEM'),
    ('dmgrp.ovw', 'Overview',         'OVERVIEW'),
    ('dmgrp.det', 'Details',          'DETAILS')
);

-- The labels of the fields whose multi-occurrence label is longer than the
-- single-occurrence one, also in that size: as long as the field.
INSERT INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, "desc", leng, seak)
SELECT '2', 'dm', 1, 'D01', '00', '', column1, column2, column3, column4 FROM (VALUES
    ('dmorno', 'Order',            9,  'ORDER'),
    ('dmdsca', 'Name',             30, 'NAME'),
    ('dmstat', 'Status',           10, 'STATUS'),
    ('dmamnt', 'Amount',           12, 'AMOUNT'),
    ('dmnote', 'Note',             50, 'NOTE'),
    ('dmdlad', 'Delivery address', 30, 'DELIVERYAD'),
    ('dmitem', 'Item',             16, 'ITEM')
);

-- The group labels: a text on the tab and another on the frame.
INSERT INTO sim_group_labels (clan, cpac, clab, tdsc, fdsc) VALUES
    ('2', 'dm', 'dmgrp.ovw', 'Orders',  'Order overview'),
    ('2', 'dm', 'dmgrp.det', 'Details', 'Order details');

-- The domains of the fields.
INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, "desc", leng, lene, difo, digb, diga)
SELECT 'dm', 'D01', '00', '', column1, column2, column3, column3, '', column4, column5 FROM (VALUES
    ('orno',  'Order number',     9,  0, 0),
    ('cuno',  'Customer number',  6,  0, 0),
    ('dsca',  'Description',      30, 0, 0),
    ('date',  'Date',             10, 0, 0),
    ('stat',  'Order status',     10, 0, 0),
    ('amnt',  'Amount',           0,  9, 2),
    ('yesno', 'Yes or no',        3,  0, 0),
    ('note',  'Note',             0,  0, 0),
    ('addr',  'Address line',     30, 0, 0),
    ('item',  'Item',             16, 0, 0)
);

-- Domain data: data type (adv.type), check box, display format length,
-- segmented, yes value.
INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) VALUES
    ('dm', 'orno',  6,  2, 0,  2, 0),
    ('dm', 'cuno',  6,  2, 0,  2, 0),
    ('dm', 'dsca',  6,  2, 0,  2, 0),
    ('dm', 'date',  9,  2, 10, 2, 0),
    ('dm', 'stat',  7,  2, 0,  2, 0),
    ('dm', 'amnt',  5,  2, 0,  2, 0),
    ('dm', 'yesno', 7,  1, 0,  2, 1),
    ('dm', 'note',  10, 2, 0,  2, 0),
    ('dm', 'addr',  6,  2, 0,  2, 0),
    ('dm', 'item',  6,  2, 0,  2, 0);

-- The constants of the two enumerated domains.
INSERT INTO kxadv401 (cpac, cdom, ctnm, cnst) VALUES
    ('dm', 'stat',  'open',      1),
    ('dm', 'stat',  'released',  2),
    ('dm', 'stat',  'closed',    3),
    ('dm', 'yesno', 'yes',       1),
    ('dm', 'yesno', 'no',        2);

INSERT INTO kxadv402 (cpac, cdom, cnst, clan, edes) VALUES
    ('dm', 'stat',  1, '2', 'Open'),
    ('dm', 'stat',  2, '2', 'Released'),
    ('dm', 'stat',  3, '2', 'Closed'),
    ('dm', 'yesno', 1, '2', 'Yes'),
    ('dm', 'yesno', 2, '2', 'No');

-- The icon the picture shows, in the package's image group.
INSERT INTO kxdsk903 (icgp, icon) VALUES
    ('form_dm', 'ordlogo'),
    ('form_dm', 'ordtruck');

INSERT INTO sim_icon_pictures (icgp, icon, png) VALUES
    -- The order form's logo of 32 by 32 pixels.
    ('form_dm', 'ordlogo',
     'iVBORw0KGgoAAAANSUhEUgAAACAAAAAgBAMAAACBVGfHAAAAKlBMVEUAAAAfTpwfTpwfTpwfTpwfTpwwVo9/fVfQph3xtgXQphz///9qc2bytwVA669mAAAABXRSTlMACGHPHvineasAAACJSURBVCjPY2AgAzAqh8KBkQBQwDUUCYQAFYSiAAEGJlQBBQZmVAEDBlZUgQCQQFjFrLLQ0N1AsBUicPbu3btHkQRigPy7d5AEckECd1MRZtSCBUoRAr1ggVaElrlggasIAYiKpQgBDDMwbMFwB4ZLgX6ZgeoXDN+iCmAEEEYQYgQyRjRgRhTJAADl1K9RFUQCUAAAAABJRU5ErkJggg=='),
    -- A small truck of 24 by 16 pixels.
    ('form_dm', 'ordtruck',
     'iVBORw0KGgoAAAANSUhEUgAAABgAAAAQCAIAAACDRijCAAAAMElEQVR42mP4TyXAMGoQfQ2Ss5lGPBp8Bp3Q0EBDI8IgRICBAeGYxqaMNgYNipQNAH32fbxXFle0AAAAAElFTkSuQmCC');

-- Groups.
INSERT INTO kxadv315 (clan, cpac, vers, rele, cust, cmod, cfrm,
                      grpi, repe, levl, labl, fram, inso, inmo, pare, prev, next, chld, fld1,
                      algr, virt, wdth, za_revi, za_cbox, za_newp, za_besi, za_misc, zb_tabp, zb_selg)
SELECT '2', 'dm', 'D01', '00', '', 'ord', '1110m0001',
       column1, column2, column3, column4, column5, column6, column7, column8, column9,
       column10, column11, column12, 1, column13, 1, 13, 2, 2, 2, 0, '', 2 FROM (VALUES
    (1, 2, 0, '',          2, 1, 1, 0, 0, 0, 2, 0,  1),
    (2, 1, 1, 'dmgrp.ovw', 2, 1, 1, 1, 0, 3, 0, 10, 2),
    (3, 2, 1, 'dmgrp.det', 1, 1, 2, 1, 2, 0, 0, 60, 2)
);

-- Field rows: slot, positions, name, element, field type, the lengths
-- with their links to the domain, zoom, default, field length, label. The
-- values are those the field sheet stores for its domain: a string, an
-- enumeration or a text (data types 6, 7 and 10) has its display format
-- unlinked; an enumeration, a date and a text their input length, a check
-- box and a text their display length too. The positions (control column
-- and line) are those the editor's layout calculation gives this design,
-- so that a design opened and saved without an edit stores nothing; the
-- note, a text without a control of its own, takes the three lines of its
-- height. The fields of the demo tables (030) store no domain: as the
-- editor writes them, a table field takes its domain from its table-field
-- definition.
INSERT INTO kxadv301 (clan, cpac, vers, rele, cust, cmod, cfrm,
                      sequ, xpos, ypos, fldn, elem, pacd, cdom, typf, difo, difl, mini, maxd, mxdl,
                      maxi, mxil, sttp, zoom, zprg, zopm, zret, defa, cmes, echo, flen, mand, dcex,
                      labl, omod, mult, zcsp)
SELECT '2', 'dm', 'D01', '00', '', 'ord', '1110m0001',
       column1, column2, column3, column4, column5, '', '', column6, '', column7, 0,
       column8, column9, column10, column11, 0, column12, column13, '1', column14, column15, '', 2,
       column16, 2, '', column17, column1 * 10, 2, 0 FROM (VALUES
    -- sequ xpos ypos fldn          elem typf difl maxd mxdl maxi mxil zoom zprg             zret             defa flen labl
    (1,  18, 1,  'dmord100.orno', 1, 1, 2, 9,  1, 9,  1, 1, '',              '',              2, 9,  'dmorno'),
    (2,  18, 2,  'dmord100.cuno', 1, 1, 2, 6,  1, 6,  1, 2, 'dmcom1500m000', 'dmcom010.cuno', 2, 6,  'dmcuno'),
    (3,  74, 2,  'dmcom010.dsca', 1, 2, 2, 30, 1, 30, 1, 1, '',              '',              2, 30, 'dmdsca'),
    (4,  18, 3,  'dmord100.odat', 1, 1, 1, 10, 1, 10, 2, 1, '',              '',              2, 10, 'dmodat'),
    (5,  18, 4,  'dmord100.stat', 1, 1, 2, 10, 1, 0,  2, 1, '',              '',              1, 10, 'dmstat'),
    (6,  1,  6,  'label.only',    1, 2, 2, 13, 2, 0,  2, 1, '',              '',              2, 13, 'dmhdg.det'),
    (7,  18, 7,  'dmord100.amnt', 1, 1, 1, 9,  1, 2,  1, 1, '',              '',              2, 12, 'dmamnt'),
    (8,  18, 8,  'dmord100.appr', 1, 1, 2, 3,  2, 0,  2, 1, '',              '',              2, 3,  'dmappr'),
    (9,  18, 11, 'dmord100.note', 1, 1, 2, 50, 2, 0,  2, 1, '',              '',              2, 50, 'dmnote'),
    (10, 18, 12, 'dmord100.dlad', 1, 1, 2, 30, 1, 30, 1, 1, '',              '',              2, 30, 'dmdlad'),
    (11, 18, 13, 'dmord100.dlad', 2, 1, 2, 30, 1, 30, 1, 1, '',              '',              2, 30, 'dmdlad'),
    (12, 18, 14, 'dmord100.dlad', 3, 1, 2, 30, 1, 30, 1, 1, '',              '',              2, 30, 'dmdlad'),
    (13, 18, 15, 'dmord100.item', 1, 1, 2, 16, 1, 16, 1, 1, '',              '',              2, 16, 'dmitem'),
    (14, 18, 16, 'picture.field', 1, 1, 2, 10, 2, 0,  2, 1, '',              '',              2, 20, '')
);

-- Placement rows: slot, group, parent, next and child (omods), follow-up
-- and dependent, multi-occurrence view, label lengths (single and multi
-- occurrence, one line high), height, yes value, icon, control, data
-- alignment, and the label column, end and layout column as the editor's
-- layout calculation gives them (from layout column 2 on, the end counts
-- from the end of the layout column before; the picture has no label and
-- keeps 0). A one-line multi-occurrence label is as long as its field at
-- least, and the label exists in that size (above); a string has the
-- control of a text box, a text none, an amount is aligned right. The
-- label alignment (lali) is 2, as the editor gives every field it makes or
-- pastes.
INSERT INTO kxadv308 (clan, cpac, vers, rele, cust, cmod, cfrm,
                      sequ, grpi, pare, next, chld, fwup, behi, inso, inmo, lali, lxpo, depe, lpos,
                      llso, lhso, llmo, lhmo, xend, colu, optx, za_hght, za_view, za_yesv, za_srch,
                      za_cnst, za_icon, za_zind, ctrl, za_adju, za_able, za_misc, zb_uuid, aggr)
SELECT '2', 'dm', 'D01', '00', '', 'ord', '1110m0001',
       column1, column2, column3, column4, column5, column6, 2, 1, column7, 2, column15, column6, 1,
       column8, 1, column9, 1, column16, column17, 0, column10, 2, column11, '',
       0, column12, 0, column13, column14, 2, 0, '', 2 FROM (VALUES
    -- sequ grpi pare next chld fwup inmo llso llmo hght yesv icon ctrl adju lxpo xend colu
    (1,  2, 0,  20,  0,  2, 1, 5,  9,  1, 0, '',        6, 0, 1,  26, 1),
    (2,  2, 0,  40,  30, 2, 1, 8,  8,  1, 0, '',        6, 0, 1,  23, 1),
    (3,  2, 20, 0,   0,  1, 1, 4,  30, 1, 0, '',        6, 0, 69, 35, 2),
    (4,  2, 0,  50,  0,  2, 1, 10, 10, 1, 0, '',        0, 0, 1,  27, 1),
    (5,  2, 0,  0,   0,  2, 1, 6,  10, 1, 0, '',        2, 0, 1,  27, 1),
    (6,  3, 0,  70,  0,  2, 2, 13, 13, 1, 0, '',        5, 0, 1,  17, 1),
    (7,  3, 0,  80,  0,  2, 2, 6,  12, 1, 0, '',        0, 2, 1,  29, 1),
    (8,  3, 0,  90,  0,  2, 2, 8,  8,  1, 1, '',        1, 0, 20, 27, 1),
    (9,  3, 0,  100, 0,  2, 2, 4,  50, 3, 0, '',        0, 0, 1,  67, 1),
    (10, 3, 0,  110, 0,  2, 2, 16, 30, 1, 0, '',        6, 0, 1,  47, 1),
    (11, 3, 0,  120, 0,  2, 2, 16, 30, 1, 0, '',        6, 0, 1,  47, 1),
    (12, 3, 0,  130, 0,  2, 2, 16, 30, 1, 0, '',        6, 0, 1,  47, 1),
    (13, 3, 0,  140, 0,  2, 2, 4,  16, 1, 0, '',        6, 0, 1,  33, 1),
    (14, 3, 0,  0,   0,  2, 2, 0,  0,  4, 0, 'ordlogo', 4, 0, 0,  37, 1)
);

-- Text rows: every field has one; the status defaults to its first constant.
INSERT INTO kxadv302 (clan, cpac, vers, rele, cust, cmod, cfrm,
                      sequ, za_prop, inpc, defa, conv, adju, divf, rndm, zb_mgui, zc_mcur,
                      ille, lega, rang, ranm, itfo, cnow)
SELECT '2', 'dm', 'D01', '00', '', 'ord', '1110m0001',
       column1, 2, '', column2, 0, 0, 0, 0, 1, 2, '', '', '', '', '', '' FROM (VALUES
    (1, ''), (2, ''), (3, ''), (4, ''), (5, 'dmstat.open'), (6, ''), (7, ''),
    (8, ''), (9, ''), (10, ''), (11, ''), (12, ''), (13, ''), (14, '')
);

-- Form commands: btyp is the value of the link type in adv.btyp (1
-- session, 2 group, 3 field, 4 menu); sequ the group (3, the details) or
-- the field's omod (20, the customer).
INSERT INTO kxadv316 (clan, cpac, vers, rele, cust, cmod, cfrm, btyp, sern, mscf, sequ) VALUES
    ('2', 'dm', 'D01', '00', '', 'ord', '1110m0001', 1, 1, 'Print order',      0),
    ('2', 'dm', 'D01', '00', '', 'ord', '1110m0001', 2, 2, 'Approve order',    3),
    ('2', 'dm', 'D01', '00', '', 'ord', '1110m0001', 3, 3, 'Customer details', 20),
    ('2', 'dm', 'D01', '00', '', 'ord', '1110m0001', 4, 4, 'Order menu',       0);

-- Technical documentation of the customer and order number fields: rkey
-- is the module, the form code (9 characters) and the field name; ktex 4
-- and hdre 2 mark a field's documentation.
INSERT INTO kxadv150 (cpac, vers, rele, cust, ktex, rkey, hdre, text) VALUES
    ('dm', 'D01', '00', '', 4, 'ord1110m0001dmord100.cuno', 2, 'The customer who ordered.'),
    ('dm', 'D01', '00', '', 4, 'ord1110m0001dmord100.orno', 2, 'The number of the order.');
