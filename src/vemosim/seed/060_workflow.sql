-- The workflow table of the tools package "kx" (kxocm999, VRC K01/00) with
-- its one field, the workflow status "stts", which the editor's table-field
-- picker lists while the workflow status field is inserted. Its label
-- "kxocm999.stts" is among the tools texts (020). Host Booleans: 1 yes,
-- 2 no.

INSERT INTO kxadv420 (cpac, cmod, flno, vers, rele, cust) VALUES
    ('kx', 'ocm', '999', 'K01', '00', '');

INSERT INTO kxadv422 (cpac, cmod, flno, vers, rele, cust, fdnm, fdno, comb, pacd, cdom, dept,
                      mand, acti, rfpa, rfmo, rffn, rffd, clab) VALUES
    ('kx', 'ocm', '999', 'K01', '00', '', 'stts', 1, 2, 'kx', 'wfstat', 0,
     2, 1, '', '', '', '', 'kxocm999.stts');

-- Its domain: a text of ten characters.
INSERT INTO kxadv400 (cpac, vers, rele, cust, cdom, "desc", leng, lene, difo, digb, diga) VALUES
    ('kx', 'K01', '00', '', 'wfstat', 'Workflow status', 10, 10, '', 0, 0);

INSERT INTO sim_domains (cpac, cdom, dtyp, chkb, difl, segm, yesv) VALUES
    ('kx', 'wfstat', 6, 2, 0, 2, 0);
