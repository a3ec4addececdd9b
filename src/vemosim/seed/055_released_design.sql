-- The released demo form "1110m0001" (VRC R01/00, "Sales orders
-- (released)"): the design of the development VRC (050) as it was
-- released, group, field, placement, text and form-command rows alike. It
-- opens read-only. Its fields carry no technical documentation in this
-- VRC.

CREATE TEMPORARY TABLE seed_released_315 AS
SELECT * FROM kxadv315 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'
                         AND vers = 'D01' AND rele = '00' AND cust = '';
UPDATE seed_released_315 SET vers = 'R01';
INSERT INTO kxadv315 SELECT * FROM seed_released_315;
DROP TABLE seed_released_315;

CREATE TEMPORARY TABLE seed_released_301 AS
SELECT * FROM kxadv301 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'
                         AND vers = 'D01' AND rele = '00' AND cust = '';
UPDATE seed_released_301 SET vers = 'R01';
INSERT INTO kxadv301 SELECT * FROM seed_released_301;
DROP TABLE seed_released_301;

CREATE TEMPORARY TABLE seed_released_308 AS
SELECT * FROM kxadv308 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'
                         AND vers = 'D01' AND rele = '00' AND cust = '';
UPDATE seed_released_308 SET vers = 'R01';
INSERT INTO kxadv308 SELECT * FROM seed_released_308;
DROP TABLE seed_released_308;

CREATE TEMPORARY TABLE seed_released_302 AS
SELECT * FROM kxadv302 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'
                         AND vers = 'D01' AND rele = '00' AND cust = '';
UPDATE seed_released_302 SET vers = 'R01';
INSERT INTO kxadv302 SELECT * FROM seed_released_302;
DROP TABLE seed_released_302;

CREATE TEMPORARY TABLE seed_released_316 AS
SELECT * FROM kxadv316 WHERE cpac = 'dm' AND cmod = 'ord' AND cfrm = '1110m0001'
                         AND vers = 'D01' AND rele = '00' AND cust = '';
UPDATE seed_released_316 SET vers = 'R01';
INSERT INTO kxadv316 SELECT * FROM seed_released_316;
DROP TABLE seed_released_316;

