-- Directories the bureau maintains itself: addresses, building names, checking
-- persons, owners, executors, and the version record.
--
-- There are deliberately no foreign keys between the address directories nor
-- from objects to them: the replenish tool refills each address table on its
-- own, the object import merges entries level by level, and the programs check
-- themselves (TEST_DEL_ADRESS and the usage queries) before deleting an entry.

CREATE TABLE REGIONS (
    CODE  INTEGER NOT NULL,
    NAME  VARCHAR(255),
    CONSTRAINT PK_REGIONS PRIMARY KEY (CODE)
);

CREATE TABLE DISTRICTS (
    CODE  INTEGER NOT NULL,
    NAME  VARCHAR(255),
    CONSTRAINT PK_DISTRICTS PRIMARY KEY (CODE)
);

-- Settlements are numbered within a district.
CREATE TABLE CITIES (
    DISTRICT_CODE  INTEGER NOT NULL,
    CODE           INTEGER NOT NULL,
    NAME           VARCHAR(255),
    CONSTRAINT PK_CITIES PRIMARY KEY (DISTRICT_CODE, CODE)
);

-- Streets are numbered within a district and settlement.
CREATE TABLE STREETS (
    DISTRICT_CODE  INTEGER NOT NULL,
    CITY_CODE      INTEGER NOT NULL,
    CODE           INTEGER NOT NULL,
    NAME           VARCHAR(255),
    CONSTRAINT PK_STREETS PRIMARY KEY (DISTRICT_CODE, CITY_CODE, CODE)
);

-- Names of buildings: purpose (TYPES.CODE), kind (TYPE_BUILDING.CODE) and the
-- keyword by which analogs are searched.
CREATE TABLE OBJ_NAMES (
    CODE        INTEGER NOT NULL,
    NAME        VARCHAR(255),
    TYPE_OBJ    INTEGER,
    FORM_OBJ    INTEGER,
    ANALOG_OBJ  VARCHAR(255),
    CONSTRAINT PK_OBJ_NAMES PRIMARY KEY (CODE)
);

CREATE TABLE SUPERVISERS (
    CODE  INTEGER NOT NULL,
    NAME  VARCHAR(255),
    CONSTRAINT PK_SUPERVISERS PRIMARY KEY (CODE)
);

-- Owners: OWNER_TYPE 1 private person, 2 legal entity, codes are numbered
-- separately for the two kinds.
CREATE TABLE OWNER (
    OWNER_TYPE  INTEGER NOT NULL,
    OWNER_CODE  INTEGER NOT NULL,
    OWNER_NAME  VARCHAR(64),
    OWNER_YEAR  DATE,
    OWNER_IIN   VARCHAR(12),
    EDRPO_ZKPO  VARCHAR(12),
    CONSTRAINT PK_OWNER PRIMARY KEY (OWNER_TYPE, OWNER_CODE)
);

-- Executors (appraisers who sign in). PASSWORDS holds a salted slow hash
-- (argon2id string), a short plain value left by an older database is accepted
-- once by the sign-in and re-hashed. RIGHTS_FLAG: 1 administrator, 0 user.
CREATE TABLE EXECUTORS (
    CODE         INTEGER NOT NULL,
    NAME         VARCHAR(255),
    PASSWORDS    VARCHAR(128),
    RIGHTS_FLAG  INTEGER,
    CONSTRAINT PK_EXECUTORS PRIMARY KEY (CODE)
);

-- The version record: exactly one row. CUSTOMER_NAME is the name of the bureau
-- that owns this copy, it is asked for at the first opening.
CREATE TABLE VERSION_INFO (
    MAJOR_VERSION  INTEGER NOT NULL,
    MINOR_VERSION  INTEGER NOT NULL,
    CUSTOMER_NAME  VARCHAR(128)
);

INSERT INTO VERSION_INFO (MAJOR_VERSION, MINOR_VERSION, CUSTOMER_NAME) VALUES (2, 0, NULL);

COMMIT;
