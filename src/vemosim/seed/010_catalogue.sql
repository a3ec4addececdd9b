-- The simulated host's own facts behind its answers to the 4GL catalogue:
-- settings, what the host knows of VRCs, scripts, questions, group labels,
-- domains, field lists and icon pictures.
--
-- Key texts are stored without trailing blanks, as in the host tables. The
-- flags of these tables take 1 for yes; any other value means no.

-- Settings, one text value per name:
--   bytes_per_char   bytes per character of the host's character set (1 to 4)
--   backend_version  the backend version code init.dllextint answers
--   tools_release    the tools release init.dllextint answers
-- (The folder that receives icon pictures is the host's own, never one a
-- dictionary names.)
CREATE TABLE sim_settings (
    name  TEXT NOT NULL PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);

INSERT INTO sim_settings (name, value) VALUES
    ('bytes_per_char', '1'),
    ('backend_version', 'y007'),
    ('tools_release', '2020');

-- Facts of one VRC of a package: whether it is a development VRC, its tools
-- interface version, and the package and VRC in which labels of this one
-- are created (none when orig_cpac is empty).
CREATE TABLE sim_vrc_facts (
    cpac        TEXT NOT NULL DEFAULT '',
    vers        TEXT NOT NULL DEFAULT '',
    rele        TEXT NOT NULL DEFAULT '',
    cust        TEXT NOT NULL DEFAULT '',
    development INTEGER NOT NULL DEFAULT 0,
    tiv         INTEGER NOT NULL DEFAULT 0,
    orig_cpac   TEXT NOT NULL DEFAULT '',
    orig_vers   TEXT NOT NULL DEFAULT '',
    orig_rele   TEXT NOT NULL DEFAULT '',
    orig_cust   TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, vers, rele, cust)
);

-- Tools interface version of a session script (the key of kxadv230).
CREATE TABLE sim_script_tivs (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cprs TEXT NOT NULL DEFAULT '',
    tiv  INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cpac, cmod, cprs)
);

-- Questions per language, package and code, with their VRC.
CREATE TABLE sim_questions (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    cque TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    ques TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, cque)
);

-- Texts of a group label: tdsc on the tab, fdsc on the frame.
CREATE TABLE sim_group_labels (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    clab TEXT NOT NULL DEFAULT '',
    tdsc TEXT NOT NULL DEFAULT '',
    fdsc TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, clab)
);

-- Domain data beside kxadv400: data type (a value of adv.type), check-box
-- flag, length of the display format, segmented flag and the yes value of
-- a check box. A domain is known to the host when it has a row here and
-- one in kxadv400.
CREATE TABLE sim_domains (
    cpac TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    dtyp INTEGER NOT NULL DEFAULT 0,
    chkb INTEGER NOT NULL DEFAULT 0,
    difl INTEGER NOT NULL DEFAULT 0,
    segm INTEGER NOT NULL DEFAULT 0,
    yesv INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cpac, cdom)
);

-- The index fields of a table, in order, each "table.field".
CREATE TABLE sim_index_fields (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    flno TEXT NOT NULL DEFAULT '',
    seqn INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, flno, seqn)
);

-- The fields of a session's view, in order, each "table.field".
CREATE TABLE sim_view_fields (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cses TEXT NOT NULL DEFAULT '',
    seqn INTEGER NOT NULL DEFAULT 0,
    name TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, cses, seqn)
);

-- The components of a combined field ("table.field"), in order.
CREATE TABLE sim_combined_fields (
    field TEXT NOT NULL DEFAULT '',
    seqn  INTEGER NOT NULL DEFAULT 0,
    name  TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (field, seqn)
);

-- The picture of an icon of kxdsk903: a PNG file, base64 encoded.
CREATE TABLE sim_icon_pictures (
    icgp TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '',
    png  TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (icgp, icon)
);
