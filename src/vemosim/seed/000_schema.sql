-- The dictionary of the simulated Vemo host: one table per host table.
--
-- Texts are stored without trailing blanks; numbers are whole numbers. The
-- widths and kinds the host checks live in its catalogue (HostCatalog.cpp);
-- opening a dictionary checks that these tables match it column for column.
-- Later seed files add rows and sim_ tables; none of them may hold
-- transaction statements (the loader runs all files in one transaction).

-- Host facts that are no host table; 'seed_version' names the seed a
-- dictionary was made from and is written by the loader.
CREATE TABLE sim_meta (
    key   TEXT NOT NULL PRIMARY KEY,
    value TEXT NOT NULL DEFAULT ''
);

-- Label definitions.
CREATE TABLE kxadv140 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    clab TEXT NOT NULL DEFAULT '',
    lhgt INTEGER NOT NULL DEFAULT 0,
    leng INTEGER NOT NULL DEFAULT 0,
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    "desc" TEXT NOT NULL DEFAULT '',
    expi INTEGER NOT NULL DEFAULT 0,
    seak TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, clab, lhgt, leng)
);

-- Technical documentation of fields; rkey is module, form code and field name.
CREATE TABLE kxadv150 (
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    ktex INTEGER NOT NULL DEFAULT 0,
    rkey TEXT NOT NULL DEFAULT '',
    hdre INTEGER NOT NULL DEFAULT 0,
    text TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, vers, rele, cust, ktex, rkey, hdre)
);

-- Session definitions; stsc is the session type.
CREATE TABLE kxadv200 (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cses TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    stsc INTEGER NOT NULL DEFAULT 0,
    cmop TEXT NOT NULL DEFAULT '',
    cprs TEXT NOT NULL DEFAULT '',
    mpac TEXT NOT NULL DEFAULT '',
    mmod TEXT NOT NULL DEFAULT '',
    mfln TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, cses, vers, rele, cust)
);

-- Session scripts.
CREATE TABLE kxadv230 (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cprs TEXT NOT NULL DEFAULT '',
    text TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, cprs)
);

-- Form definitions.
CREATE TABLE kxadv300 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    lanl TEXT NOT NULL DEFAULT '',
    "desc" TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, cmod, cfrm, vers, rele, cust)
);

-- Field rows of a form design.
CREATE TABLE kxadv301 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    sequ INTEGER NOT NULL DEFAULT 0,
    xpos INTEGER NOT NULL DEFAULT 0,
    ypos INTEGER NOT NULL DEFAULT 0,
    fldn TEXT NOT NULL DEFAULT '',
    elem INTEGER NOT NULL DEFAULT 0,
    pacd TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    typf INTEGER NOT NULL DEFAULT 0,
    difo TEXT NOT NULL DEFAULT '',
    difl INTEGER NOT NULL DEFAULT 0,
    mini INTEGER NOT NULL DEFAULT 0,
    maxd INTEGER NOT NULL DEFAULT 0,
    mxdl INTEGER NOT NULL DEFAULT 0,
    maxi INTEGER NOT NULL DEFAULT 0,
    mxil INTEGER NOT NULL DEFAULT 0,
    sttp INTEGER NOT NULL DEFAULT 0,
    zoom INTEGER NOT NULL DEFAULT 0,
    zprg TEXT NOT NULL DEFAULT '',
    zopm TEXT NOT NULL DEFAULT '',
    zret TEXT NOT NULL DEFAULT '',
    defa INTEGER NOT NULL DEFAULT 0,
    cmes TEXT NOT NULL DEFAULT '',
    echo INTEGER NOT NULL DEFAULT 0,
    flen INTEGER NOT NULL DEFAULT 0,
    mand INTEGER NOT NULL DEFAULT 0,
    dcex TEXT NOT NULL DEFAULT '',
    labl TEXT NOT NULL DEFAULT '',
    omod INTEGER NOT NULL DEFAULT 0,
    mult INTEGER NOT NULL DEFAULT 0,
    zcsp INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (clan, cpac, vers, rele, cust, cmod, cfrm, sequ)
);

-- Field text rows of a form design.
CREATE TABLE kxadv302 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    sequ INTEGER NOT NULL DEFAULT 0,
    za_prop INTEGER NOT NULL DEFAULT 0,
    inpc TEXT NOT NULL DEFAULT '',
    defa TEXT NOT NULL DEFAULT '',
    conv INTEGER NOT NULL DEFAULT 0,
    adju INTEGER NOT NULL DEFAULT 0,
    divf INTEGER NOT NULL DEFAULT 0,
    rndm INTEGER NOT NULL DEFAULT 0,
    zb_mgui INTEGER NOT NULL DEFAULT 0,
    zc_mcur INTEGER NOT NULL DEFAULT 0,
    ille TEXT NOT NULL DEFAULT '',
    lega TEXT NOT NULL DEFAULT '',
    rang TEXT NOT NULL DEFAULT '',
    ranm TEXT NOT NULL DEFAULT '',
    itfo TEXT NOT NULL DEFAULT '',
    cnow TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, vers, rele, cust, cmod, cfrm, sequ)
);

-- Field layout rows of a form design.
CREATE TABLE kxadv308 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    sequ INTEGER NOT NULL DEFAULT 0,
    grpi INTEGER NOT NULL DEFAULT 0,
    pare INTEGER NOT NULL DEFAULT 0,
    next INTEGER NOT NULL DEFAULT 0,
    chld INTEGER NOT NULL DEFAULT 0,
    fwup INTEGER NOT NULL DEFAULT 0,
    behi INTEGER NOT NULL DEFAULT 0,
    inso INTEGER NOT NULL DEFAULT 0,
    inmo INTEGER NOT NULL DEFAULT 0,
    lali INTEGER NOT NULL DEFAULT 0,
    lxpo INTEGER NOT NULL DEFAULT 0,
    depe INTEGER NOT NULL DEFAULT 0,
    lpos INTEGER NOT NULL DEFAULT 0,
    llso INTEGER NOT NULL DEFAULT 0,
    lhso INTEGER NOT NULL DEFAULT 0,
    llmo INTEGER NOT NULL DEFAULT 0,
    lhmo INTEGER NOT NULL DEFAULT 0,
    xend INTEGER NOT NULL DEFAULT 0,
    colu INTEGER NOT NULL DEFAULT 0,
    optx INTEGER NOT NULL DEFAULT 0,
    za_hght INTEGER NOT NULL DEFAULT 0,
    za_view INTEGER NOT NULL DEFAULT 0,
    za_yesv INTEGER NOT NULL DEFAULT 0,
    za_srch TEXT NOT NULL DEFAULT '',
    za_cnst INTEGER NOT NULL DEFAULT 0,
    za_icon TEXT NOT NULL DEFAULT '',
    za_zind INTEGER NOT NULL DEFAULT 0,
    ctrl INTEGER NOT NULL DEFAULT 0,
    za_adju INTEGER NOT NULL DEFAULT 0,
    za_able INTEGER NOT NULL DEFAULT 0,
    za_misc INTEGER NOT NULL DEFAULT 0,
    zb_uuid TEXT NOT NULL DEFAULT '',
    aggr INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (clan, cpac, vers, rele, cust, cmod, cfrm, sequ)
);

-- Group rows of a form design.
CREATE TABLE kxadv315 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    grpi INTEGER NOT NULL DEFAULT 0,
    repe INTEGER NOT NULL DEFAULT 0,
    levl INTEGER NOT NULL DEFAULT 0,
    labl TEXT NOT NULL DEFAULT '',
    fram INTEGER NOT NULL DEFAULT 0,
    inso INTEGER NOT NULL DEFAULT 0,
    inmo INTEGER NOT NULL DEFAULT 0,
    pare INTEGER NOT NULL DEFAULT 0,
    prev INTEGER NOT NULL DEFAULT 0,
    next INTEGER NOT NULL DEFAULT 0,
    chld INTEGER NOT NULL DEFAULT 0,
    fld1 INTEGER NOT NULL DEFAULT 0,
    algr INTEGER NOT NULL DEFAULT 0,
    virt INTEGER NOT NULL DEFAULT 0,
    wdth INTEGER NOT NULL DEFAULT 0,
    za_revi INTEGER NOT NULL DEFAULT 0,
    za_cbox INTEGER NOT NULL DEFAULT 0,
    za_newp INTEGER NOT NULL DEFAULT 0,
    za_besi INTEGER NOT NULL DEFAULT 0,
    za_misc INTEGER NOT NULL DEFAULT 0,
    zb_tabp TEXT NOT NULL DEFAULT '',
    zb_selg INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (clan, cpac, vers, rele, cust, cmod, cfrm, grpi)
);

-- Form-command rows of a form design.
CREATE TABLE kxadv316 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    btyp INTEGER NOT NULL DEFAULT 0,
    sern INTEGER NOT NULL DEFAULT 0,
    mscf TEXT NOT NULL DEFAULT '',
    sequ INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (clan, cpac, vers, rele, cust, cmod, cfrm, sern)
);

-- Menu definitions.
CREATE TABLE kxadv360 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cmen TEXT NOT NULL DEFAULT '',
    parm TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, cmod, cmen, parm)
);

-- Domain definitions.
CREATE TABLE kxadv400 (
    cpac TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    "desc" TEXT NOT NULL DEFAULT '',
    leng INTEGER NOT NULL DEFAULT 0,
    lene INTEGER NOT NULL DEFAULT 0,
    difo TEXT NOT NULL DEFAULT '',
    digb INTEGER NOT NULL DEFAULT 0,
    diga INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cpac, cdom)
);

-- Enumeration constants of a domain.
CREATE TABLE kxadv401 (
    cpac TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    ctnm TEXT NOT NULL DEFAULT '',
    cnst INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (cpac, cdom, cnst)
);

-- Enumeration descriptions, per language.
CREATE TABLE kxadv402 (
    cpac TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    cnst INTEGER NOT NULL DEFAULT 0,
    clan TEXT NOT NULL DEFAULT '',
    edes TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cdom, cnst, clan)
);

-- Table definitions.
CREATE TABLE kxadv420 (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    flno TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, flno, vers, rele, cust)
);

-- Table-field definitions.
CREATE TABLE kxadv422 (
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    flno TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    fdnm TEXT NOT NULL DEFAULT '',
    fdno INTEGER NOT NULL DEFAULT 0,
    comb INTEGER NOT NULL DEFAULT 0,
    pacd TEXT NOT NULL DEFAULT '',
    cdom TEXT NOT NULL DEFAULT '',
    repf TEXT NOT NULL DEFAULT '',
    dept INTEGER NOT NULL DEFAULT 0,
    mand INTEGER NOT NULL DEFAULT 0,
    iniv TEXT NOT NULL DEFAULT '',
    acti INTEGER NOT NULL DEFAULT 0,
    rfpa TEXT NOT NULL DEFAULT '',
    rfmo TEXT NOT NULL DEFAULT '',
    rffn TEXT NOT NULL DEFAULT '',
    rffd TEXT NOT NULL DEFAULT '',
    refm TEXT NOT NULL DEFAULT '',
    rfin TEXT NOT NULL DEFAULT '',
    rfup TEXT NOT NULL DEFAULT '',
    rfde TEXT NOT NULL DEFAULT '',
    rfmc TEXT NOT NULL DEFAULT '',
    rfmp TEXT NOT NULL DEFAULT '',
    clab TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (cpac, cmod, flno, vers, rele, cust, fdnm)
);

-- The table's fields by number.
CREATE INDEX kxadv422_2 ON kxadv422 (cpac, cmod, flno, vers, rele, cust, fdno);

-- Message definitions.
CREATE TABLE kxadv450 (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    cmes TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    expi INTEGER NOT NULL DEFAULT 0,
    mess TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, cmes)
);

-- Icon definitions.
CREATE TABLE kxdsk903 (
    icgp TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (icgp, icon)
);

-- The runtime form ext.dump.form made last of a form (the key of
-- kxadv300: language, package, module, form code, and its VRC): when it
-- was made (UTC, ISO 8601 with milliseconds), made counting the dumps
-- (the highest is the latest) and the design rows as the host's own JSON
-- (RuntimeForm.h). A dump replaces the form's row.
CREATE TABLE sim_runtime_form (
    clan TEXT NOT NULL DEFAULT '',
    cpac TEXT NOT NULL DEFAULT '',
    cmod TEXT NOT NULL DEFAULT '',
    cfrm TEXT NOT NULL DEFAULT '',
    vers TEXT NOT NULL DEFAULT '',
    rele TEXT NOT NULL DEFAULT '',
    cust TEXT NOT NULL DEFAULT '',
    made INTEGER NOT NULL DEFAULT 0,
    time TEXT NOT NULL DEFAULT '',
    dump TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (clan, cpac, cmod, cfrm, vers, rele, cust)
);
