-- The demo system of package "dm": the development VRC D01/00 and the
-- released VRC R01/00, the forms and sessions of module "ord" with their
-- scripts, two sessions that zoom fields can start, and a menu. The form
-- selection of the host (session kxadv3500m000) lists these forms.

INSERT INTO sim_vrc_facts (cpac, vers, rele, cust, development, tiv) VALUES
    ('dm', 'D01', '00', '', 1, 1700),
    ('dm', 'R01', '00', '', 2, 1700);

-- Forms, in the base language "2"; their designs are in that language too
-- (lanl empty).
INSERT INTO kxadv300 (clan, cpac, cmod, cfrm, vers, rele, cust, lanl, "desc") VALUES
    ('2', 'dm', 'ord', '1110m0001', 'D01', '00', '', '', 'Sales orders'),
    ('2', 'dm', 'ord', '1120m0001', 'D01', '00', '', '', 'Customers'),
    ('2', 'dm', 'ord', '1130s0001', 'D01', '00', '', '', 'Print orders'),
    ('2', 'dm', 'ord', '1110m0001', 'R01', '00', '', '', 'Sales orders (released)');

-- Sessions: stsc is the session type, cmop/cprs the script, mpac/mmod/mfln
-- the main table. The session of a form is its code less the last
-- character. 1500m000 and 1190s000 are the targets of zoom fields.
INSERT INTO kxadv200 (cpac, cmod, cses, vers, rele, cust, stsc, cmop, cprs, mpac, mmod, mfln) VALUES
    ('dm', 'ord', '1110m000', 'D01', '00', '', 1, 'ord', '1110m000', 'dm', 'ord', '100'),
    ('dm', 'ord', '1110m000', 'R01', '00', '', 1, 'ord', '1110m000', 'dm', 'ord', '100'),
    ('dm', 'ord', '1120m000', 'D01', '00', '', 1, 'ord', '1120m000', 'dm', 'com', '010'),
    ('dm', 'ord', '1130s000', 'D01', '00', '', 4, 'ord', '1130s000', '',   '',    ''),
    ('dm', 'com', '1500m000', 'D01', '00', '', 1, '',    '',         'dm', 'com', '010'),
    ('dm', 'ord', '1190s000', 'D01', '00', '', 4, '',    '',         '',   '',    '');

-- The scripts of the three sessions of module "ord", and the tools
-- interface version each is written for.
INSERT INTO kxadv230 (cpac, cmod, cprs, text) VALUES
    ('dm', 'ord', '1110m000', '|* Sales orders: maintain the order headers
declaration:
    table tdmord100

field.dmord100.cuno:
after.input:
    display("dmord100.cuno")'),
    ('dm', 'ord', '1120m000', '|* Customers: maintain the customers
declaration:
    table tdmcom010

before.program:
    query.extension = "dmcom010.cuno > 0"'),
    ('dm', 'ord', '1130s000', '|* Print orders: choose the orders to print
before.program:
    order.from = ""
    order.to = "zzzzzzzz"

choice.cont.process:
on.choice:
    rprt_send()');

INSERT INTO sim_script_tivs (cpac, cmod, cprs, tiv) VALUES
    ('dm', 'ord', '1110m000', 1300),
    ('dm', 'ord', '1120m000', 1300),
    ('dm', 'ord', '1130s000', 1300);

-- The order menu.
INSERT INTO kxadv360 (clan, cpac, cmod, cmen, parm, vers, rele, cust) VALUES
    ('2', 'dm', 'ord', 'ordmenu1', '1', 'D01', '00', '');

-- Messages of the demo package, for the message code of a field: two, so
-- that the message zoom has a choice.
INSERT INTO kxadv450 (clan, cpac, vers, rele, cust, cmes, mess) VALUES
    ('2', 'dm', 'D01', '00', '', 'dmord0001', 'The order number must be positive'),
    ('2', 'dm', 'D01', '00', '', 'dmord0002', 'The customer %s is blocked.');

-- The tables of the demo: the order headers (dmord100) and the customers
-- (dmcom010), with their fields in field-number order. The domains are
-- those of the demo design (050). The customer of an order refers to the
-- customers by their number; the three delivery address lines are one
-- field of three elements (dept). Host Booleans: 1 yes, 2 no.
INSERT INTO kxadv420 (cpac, cmod, flno, vers, rele, cust) VALUES
    ('dm', 'ord', '100', 'D01', '00', ''),
    ('dm', 'com', '010', 'D01', '00', '');

INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, dept,
                      mand, acti, rfpa, rfmo, rffn, rffd, clab)
SELECT 'dm', column1, column2, 'D01', '00', '', column3, column4, 2, 'dm', column5, column6,
       column7, 1, column8, column9, column10, column11, column12 FROM (VALUES
    ('ord', '100', 'orno', 1, 'orno',  0, 1, '',   '',    '',    '',     'dmorno'),
    ('ord', '100', 'cuno', 2, 'cuno',  0, 1, 'dm', 'com', '010', 'cuno', 'dmcuno'),
    ('ord', '100', 'odat', 3, 'date',  0, 2, '',   '',    '',    '',     'dmodat'),
    ('ord', '100', 'stat', 4, 'stat',  0, 1, '',   '',    '',    '',     'dmstat'),
    ('ord', '100', 'amnt', 5, 'amnt',  0, 2, '',   '',    '',    '',     'dmamnt'),
    ('ord', '100', 'appr', 6, 'yesno', 0, 2, '',   '',    '',    '',     'dmappr'),
    ('ord', '100', 'note', 7, 'note',  0, 2, '',   '',    '',    '',     'dmnote'),
    ('ord', '100', 'dlad', 8, 'addr',  3, 2, '',   '',    '',    '',     'dmdlad'),
    ('ord', '100', 'item', 9, 'item',  0, 2, '',   '',    '',    '',     'dmitem'),
    ('com', '010', 'cuno', 1, 'cuno',  0, 1, '',   '',    '',    '',     'dmcuno'),
    ('com', '010', 'dsca', 2, 'dsca',  0, 2, '',   '',    '',    '',     'dmdsca')
);

-- The labels of the table fields (their clab) also in the size 20 x 1 that a
-- field newly made from a table column asks for, with the texts of the
-- design's labels (050).
INSERT INTO kxadv140 (clan, cpac, lhgt, vers, rele, cust, clab, "desc", leng, seak)
SELECT '2', 'dm', 1, 'D01', '00', '', column1, column2, 20, column3 FROM (VALUES
    ('dmorno', 'Order',            'ORDER'),
    ('dmcuno', 'Customer',         'CUSTOMER'),
    ('dmdsca', 'Name',             'NAME'),
    ('dmodat', 'Order date',       'ORDERDATE'),
    ('dmstat', 'Status',           'STATUS'),
    ('dmamnt', 'Amount',           'AMOUNT'),
    ('dmappr', 'Approved',         'APPROVED'),
    ('dmnote', 'Note',             'NOTE'),
    ('dmdlad', 'Delivery address', 'DELIVERYAD'),
    ('dmitem', 'Item',             'ITEM')
);
