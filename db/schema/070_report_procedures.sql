-- Report procedures: selectable procedures that join an object, its letters
-- and the directories into rows ready for the valuation acts.
--
-- Choices made here for values whose meaning is ours:
--   OWNER_STR    the owners of the object on one line, in owner type and code
--                order: OWNER_NAME + " - " + share, entries separated by a semicolon
--                and a blank. Owners with an empty name are left out. The share a/b is
--                stored as the number a.b and shown as "a/b" (1.2 -> "1/2",
--                1 -> "1", no share -> ""). Cut to 1024 characters at an entry.
--   NAME_ZOV     the bureau’s name, VERSION_INFO.CUSTOMER_NAME.
--   P_SUMA_HOUSE, P_SUMA_CONSTR  1 = sum letters that belong to one building:
--                letters of the same kind whose first character is the same
--                letter in either case (house А with its extensions а1, А2) give
--                one row, P_SUMA_HOUSE applies to kind 1, P_SUMA_CONSTR to kinds
--                2 and 3, any other value lists every letter on its own row.
--   PURPOSE_CODE_NORMAL  the purpose of the building a letter belongs to (the
--                main letter of its group above: the shortest letter, then the
--                first in order), so that extensions sort with their house.
--   ALL_C        1 = every settlement of the district, any other value = the
--                settlement C_CODE only. D1 .. D2 bound CALCULATION_DATE (dates
--                compared, both ends included, a null end leaves that side open).
--   IS_FULL_NAME 0 = full names, 1 = short names (the workstation passes its
--                name setting minus one). P_TYPE_NAME 1 = full, 2 = short.
--   Equipment    (GET_MATERILAS_FOR_OBJECTS, GET_DESCRIPTION_FOR_OBJECTS) is
--                read from the letter’s elements of the engineering (207) and
--                additional equipment (208) classes by words in their names and
--                in the names of their dictionary groups, see LETTER_EQUIPMENT.

SET TERM ^ ;

-- A share a.b as the text "a/b".
CREATE FUNCTION SHARE_TEXT (V DOUBLE PRECISION)
RETURNS VARCHAR(40)
AS
DECLARE S VARCHAR(40);
BEGIN
    IF (V IS NULL) THEN
        RETURN '';
    S = CAST(V AS VARCHAR(40));
    IF (POSITION('e' IN LOWER(S)) = 0 AND POSITION('.' IN S) > 0) THEN
    BEGIN
        WHILE (S LIKE '%0') DO
            S = SUBSTRING(S FROM 1 FOR CHAR_LENGTH(S) - 1);
        IF (S LIKE '%.') THEN
            S = SUBSTRING(S FROM 1 FOR CHAR_LENGTH(S) - 1);
    END
    RETURN REPLACE(S, '.', '/');
END^

-- The owners of one object on one line (see OWNER_STR above).
CREATE FUNCTION OWNERS_TEXT (P_ID_OBJ DOUBLE PRECISION)
RETURNS VARCHAR(1024)
AS
DECLARE RESULT VARCHAR(1024) = '';
DECLARE ENTRY VARCHAR(200);
DECLARE NAME VARCHAR(64);
DECLARE SHARE DOUBLE PRECISION;
BEGIN
    FOR SELECT W.OWNER_NAME, L.OWNER_PERSENT
          FROM OBJ_OWNER L
          JOIN OWNER W ON W.OWNER_TYPE = L.OWNER_TYPE AND W.OWNER_CODE = L.OWNER_CODE
         WHERE L.ID_OBJ = :P_ID_OBJ
         ORDER BY L.OWNER_TYPE, L.OWNER_CODE
          INTO :NAME, :SHARE
    DO
    BEGIN
        IF (COALESCE(NAME, '') <> '') THEN
        BEGIN
            ENTRY = NAME || ' - ' || SHARE_TEXT(SHARE);
            IF (RESULT <> '') THEN
                ENTRY = '; ' || ENTRY;
            IF (CHAR_LENGTH(RESULT) + CHAR_LENGTH(ENTRY) > 1024) THEN
                BREAK;
            RESULT = RESULT || ENTRY;
        END
    END
    RETURN RESULT;
END^

-- Engineering equipment of one letter, read from its elements of classes 207
-- and 208. A flag is 1 when some element’s name, or the name of its dictionary
-- group (the code rounded down to 100000 or to 1000), contains the words below
-- (case-insensitive), a count adds the quantities (NEW_COUNT, 1 when empty or 0)
-- of the elements whose own name matches.
--   ELECTRIC        "електр"
--   WATER_COLD      "водопостач" or "водопровід", without "гаряч"
--   WATER_HOT       "гаряч"
--   SEWERAGE_CITY   "каналіз" with "міськ" or "централ"
--   SEWERAGE_INT    "каналіз" without "міськ" and "централ"
--   VENTILATION     "вентиляц",  TELEVISION "телебач" or "антен"
--   TELEPHONE       "телефон",   RADIO "радіо",  GAS "газ"
--   HEATING         "опален", "котел", "котл" or "котельн"
--   counts: BOILER_ROOM_INT "котельн" with "вбудов" or "внутр",
--   BOILER_ROOM_EXT "котельн" otherwise, BOILERS_CAST_IRON "котел"/"котл"
--   (not "котельн") with "чавун", BOILERS_IRON the same with "сталев" or
--   "залізн", TOILETS "убиральн", "туалет" or "унітаз", BATHROOM_ELECRTIC "ванн"
--   with "електр", BATHROOM_SOLID "ванн" with "тверд" or "дров",
--   BATHROOM_NO_GEYSER "ванн" with "без", ELEVATORS "ліфт".
CREATE PROCEDURE LETTER_EQUIPMENT (P_ID_OBJ DOUBLE PRECISION, P_SUB_CODE VARCHAR(32))
RETURNS (
    ELECTRIC INTEGER, WATER_COLD INTEGER, WATER_HOT INTEGER,
    SEWERAGE_CITY INTEGER, SEWERAGE_INT INTEGER, VENTILATION INTEGER,
    TELEVISION INTEGER, TELEPHONE INTEGER, RADIO INTEGER, GAS INTEGER,
    HEATING INTEGER,
    BOILER_ROOM_INT INTEGER, BOILER_ROOM_EXT INTEGER, BOILERS_CAST_IRON INTEGER,
    BOILERS_IRON INTEGER, TOILETS INTEGER, BATHROOM_ELECRTIC INTEGER,
    BATHROOM_SOLID INTEGER, BATHROOM_NO_GEYSER INTEGER, ELEVATORS INTEGER
)
AS
DECLARE OWN VARCHAR(255);
DECLARE T VARCHAR(800);
DECLARE Q INTEGER;
BEGIN
    ELECTRIC = 0; WATER_COLD = 0; WATER_HOT = 0; SEWERAGE_CITY = 0; SEWERAGE_INT = 0;
    VENTILATION = 0; TELEVISION = 0; TELEPHONE = 0; RADIO = 0; GAS = 0; HEATING = 0;
    BOILER_ROOM_INT = 0; BOILER_ROOM_EXT = 0; BOILERS_CAST_IRON = 0; BOILERS_IRON = 0;
    TOILETS = 0; BATHROOM_ELECRTIC = 0; BATHROOM_SOLID = 0; BATHROOM_NO_GEYSER = 0;
    ELEVATORS = 0;
    FOR SELECT COALESCE(D.NAME_FULL, ''),
               COALESCE(D.NAME_FULL, '') || ' ' || COALESCE(G1.NAME_FULL, '') || ' '
                   || COALESCE(G2.NAME_FULL, ''),
               CAST(ROUND_EVEN(COALESCE(NULLIF(E.NEW_COUNT, 0), 1)) AS INTEGER)
          FROM OBJECT_ELEMENTS E
          LEFT JOIN ELEMENTS_DICTIONARY D ON D.CONSTR_CODE = E.CONSTR_CODE
          LEFT JOIN ELEMENTS_DICTIONARY G1
                 ON G1.CONSTR_CODE = FLOOR(E.CONSTR_CODE / 100000) * 100000
          LEFT JOIN ELEMENTS_DICTIONARY G2
                 ON G2.CONSTR_CODE = FLOOR(E.CONSTR_CODE / 1000) * 1000
                AND G2.CONSTR_CODE <> FLOOR(E.CONSTR_CODE / 100000) * 100000
         WHERE E.ID_OBJ = :P_ID_OBJ AND E.OBJ_SUB_CODE = :P_SUB_CODE
           AND E.CONSTR_CODE >= 2070000000 AND E.CONSTR_CODE < 2090000000
          INTO :OWN, :T, :Q
    DO
    BEGIN
        IF (T CONTAINING 'електр') THEN ELECTRIC = 1;
        IF ((T CONTAINING 'водопостач' OR T CONTAINING 'водопровід')
            AND NOT T CONTAINING 'гаряч') THEN WATER_COLD = 1;
        IF (T CONTAINING 'гаряч') THEN WATER_HOT = 1;
        IF (T CONTAINING 'каналіз') THEN
        BEGIN
            IF (T CONTAINING 'міськ' OR T CONTAINING 'централ') THEN
                SEWERAGE_CITY = 1;
            ELSE
                SEWERAGE_INT = 1;
        END
        IF (T CONTAINING 'вентиляц') THEN VENTILATION = 1;
        IF (T CONTAINING 'телебач' OR T CONTAINING 'антен') THEN TELEVISION = 1;
        IF (T CONTAINING 'телефон') THEN TELEPHONE = 1;
        IF (T CONTAINING 'радіо') THEN RADIO = 1;
        IF (T CONTAINING 'газ') THEN GAS = 1;
        IF (T CONTAINING 'опален' OR T CONTAINING 'котел' OR T CONTAINING 'котл'
            OR T CONTAINING 'котельн') THEN HEATING = 1;

        IF (OWN CONTAINING 'котельн') THEN
        BEGIN
            IF (OWN CONTAINING 'вбудов' OR OWN CONTAINING 'внутр') THEN
                BOILER_ROOM_INT = BOILER_ROOM_INT + Q;
            ELSE
                BOILER_ROOM_EXT = BOILER_ROOM_EXT + Q;
        END
        ELSE IF (OWN CONTAINING 'котел' OR OWN CONTAINING 'котл') THEN
        BEGIN
            IF (OWN CONTAINING 'чавун') THEN
                BOILERS_CAST_IRON = BOILERS_CAST_IRON + Q;
            IF (OWN CONTAINING 'сталев' OR OWN CONTAINING 'залізн') THEN
                BOILERS_IRON = BOILERS_IRON + Q;
        END
        IF (OWN CONTAINING 'убиральн' OR OWN CONTAINING 'туалет' OR OWN CONTAINING 'унітаз') THEN
            TOILETS = TOILETS + Q;
        IF (OWN CONTAINING 'ванн') THEN
        BEGIN
            IF (OWN CONTAINING 'електр') THEN
                BATHROOM_ELECRTIC = BATHROOM_ELECRTIC + Q;
            IF (OWN CONTAINING 'тверд' OR OWN CONTAINING 'дров') THEN
                BATHROOM_SOLID = BATHROOM_SOLID + Q;
            IF (OWN CONTAINING 'без') THEN
                BATHROOM_NO_GEYSER = BATHROOM_NO_GEYSER + Q;
        END
        IF (OWN CONTAINING 'ліфт') THEN
            ELEVATORS = ELEVATORS + Q;
    END
    SUSPEND;
END^

-- The materials of a letter’s elements whose codes lie in LO .. HI (upper end
-- excluded) and, when P_NAME_PART is given, whose name contains it: distinct
-- names in element-code order, separated by ", ", cut to 255 characters at a
-- name. An element without a material contributes its own name.
CREATE FUNCTION LETTER_MATERIALS (
    P_ID_OBJ DOUBLE PRECISION, P_SUB_CODE VARCHAR(32),
    P_LO DOUBLE PRECISION, P_HI DOUBLE PRECISION,
    P_NAME_PART VARCHAR(30), P_FULL INTEGER)
RETURNS VARCHAR(255)
AS
DECLARE RESULT VARCHAR(255) = '';
DECLARE NAME VARCHAR(255);
DECLARE ENTRY VARCHAR(260);
BEGIN
    FOR SELECT IIF(:P_FULL = 1,
                   COALESCE(NULLIF(M.NAME_FULL, ''), D.NAME_FULL),
                   COALESCE(NULLIF(M.NAME_SHORT, ''), D.NAME_SHORT))
          FROM OBJECT_ELEMENTS E
          JOIN ELEMENTS_DICTIONARY D ON D.CONSTR_CODE = E.CONSTR_CODE
          LEFT JOIN MATERIALS M ON M.CODE = D.CODE_MATERIALS
         WHERE E.ID_OBJ = :P_ID_OBJ AND E.OBJ_SUB_CODE = :P_SUB_CODE
           AND E.CONSTR_CODE >= :P_LO AND E.CONSTR_CODE < :P_HI
           AND (:P_NAME_PART IS NULL OR D.NAME_FULL CONTAINING :P_NAME_PART
                OR D.NAME_SHORT CONTAINING :P_NAME_PART)
         ORDER BY E.CONSTR_CODE
          INTO :NAME
    DO
    BEGIN
        IF (COALESCE(NAME, '') <> ''
            AND POSITION(', ' || NAME || ', ' IN ', ' || RESULT || ', ') = 0) THEN
        BEGIN
            ENTRY = IIF(RESULT = '', NAME, ', ' || NAME);
            IF (CHAR_LENGTH(RESULT) + CHAR_LENGTH(ENTRY) > 255) THEN
                BREAK;
            RESULT = RESULT || ENTRY;
        END
    END
    RETURN RESULT;
END^

-- The head of one object. The four cost totals cover the letters whose
-- OBJ_SUB_CODE matches MASK_SUB_KODE case-insensitively ("%" or null: all):
-- *_ALL over those letters, *_MAIN over those of kind 1. No row for an unknown
-- object.
CREATE PROCEDURE GET_OBJ (P_CODE DOUBLE PRECISION, MASK_SUB_KODE VARCHAR(128))
RETURNS (
    ID_OBJ              DOUBLE PRECISION,
    OBJ_CODE            INTEGER,
    INVENT_DATE         DATE,
    CALCULATION_DATE    DATE,
    INVENT_PRICE_MAIN   DOUBLE PRECISION,
    REBUILD_PRICE_MAIN  DOUBLE PRECISION,
    REBUILD_PRICE_ALL   DOUBLE PRECISION,
    INVENT_PRICE_ALL    DOUBLE PRECISION,
    MOUNT_KOEFF         DOUBLE PRECISION,
    NUMBER              VARCHAR(32),
    SUPERVISERS_NAME    VARCHAR(255),
    EXECUTOR_NAME       VARCHAR(255),
    REGION_NAME         VARCHAR(255),
    DISTRICT_NAME       VARCHAR(255),
    CITY_NAME           VARCHAR(255),
    STREET_NAME         VARCHAR(255),
    SEISMICITY_NAME     VARCHAR(255),
    INVENT_CODE         VARCHAR(32),
    REESTR_CODE         VARCHAR(32),
    JUST_CODE           VARCHAR(32),
    OWNER_STR           VARCHAR(1024),
    NAME_ZOV            VARCHAR(128)
)
AS
DECLARE MASK VARCHAR(128);
BEGIN
    MASK = UPPER(COALESCE(MASK_SUB_KODE, '%'));
    FOR SELECT O.ID_OBJ, O.OBJ_CODE, O.INVENT_DATE, O.CALCULATION_DATE, O.MOUNT_KOEFF,
               O.NUMBER, O.SUPERVISERS_NAME, O.EXECUTOR_NAME, O.REGION_NAME,
               O.DISTRICT_NAME, O.CITY_NAME, O.STREET_NAME, O.SEISMICITY_NAME,
               O.INVENT_CODE, O.REESTR_CODE, O.JUST_CODE
          FROM OBJ_VIEW O
         WHERE O.ID_OBJ = :P_CODE
          INTO :ID_OBJ, :OBJ_CODE, :INVENT_DATE, :CALCULATION_DATE, :MOUNT_KOEFF,
               :NUMBER, :SUPERVISERS_NAME, :EXECUTOR_NAME, :REGION_NAME,
               :DISTRICT_NAME, :CITY_NAME, :STREET_NAME, :SEISMICITY_NAME,
               :INVENT_CODE, :REESTR_CODE, :JUST_CODE
    DO
    BEGIN
        SELECT COALESCE(SUM(IIF(L.B_TYPE = 1, L.REBUILD_PRICE, 0)), 0),
               COALESCE(SUM(IIF(L.B_TYPE = 1, L.INVENT_PRICE, 0)), 0),
               COALESCE(SUM(L.REBUILD_PRICE), 0),
               COALESCE(SUM(L.INVENT_PRICE), 0)
          FROM OBJECTS L
         WHERE L.ID_OBJ = :P_CODE AND UPPER(L.OBJ_SUB_CODE) LIKE :MASK
          INTO :REBUILD_PRICE_MAIN, :INVENT_PRICE_MAIN, :REBUILD_PRICE_ALL, :INVENT_PRICE_ALL;
        OWNER_STR = OWNERS_TEXT(:P_CODE);
        NAME_ZOV = (SELECT FIRST 1 CUSTOMER_NAME FROM VERSION_INFO);
        SUSPEND;
    END
END^

-- The letters of one object with everything a valuation act prints. See the
-- head of this file for the summation of letters (P_SUMA_HOUSE, P_SUMA_CONSTR)
-- and PURPOSE_CODE_NORMAL. A summed row has: OBJ_SUB_CODE the group’s letters
-- joined by ", " (shortest first, then in order, cut to 128 characters), the
-- sums of VOLUME, of every area column (AREA_BASEMENT .. AREA_ALL,
-- ADJUST_AREA_BASEMENT), of REBUILD_PRICE and of INVENT_PRICE, WEAR_PERCENTAGE
-- the mean weighted by REBUILD_PRICE, rounded to a whole number, DEVAL_KOEFF the
-- mean weighted by REBUILD_PRICE (so REBUILD_PRICE * DEVAL_KOEFF is the sum of
-- the letters’ products), every other column from the main letter. Both weighted
-- means keep the main letter’s value when the group’s REBUILD_PRICE sums to 0.
CREATE PROCEDURE GET_OBJECTS (
    P_CODE         DOUBLE PRECISION,
    P_SUMA_HOUSE   INTEGER,
    P_SUMA_CONSTR  INTEGER
)
RETURNS (
    ID_OBJ                          DOUBLE PRECISION,
    OBJ_SUB_CODE                    VARCHAR(128),
    NAME_CODE                       INTEGER,
    PURPOSE_CODE                    INTEGER,
    B_TYPE                          INTEGER,
    FLOORS_FACT                     DOUBLE PRECISION,
    DATE_OF_BUILDING                INTEGER,
    VOLUME                          DOUBLE PRECISION,
    PERIMETER                       DOUBLE PRECISION,
    AREA_BASEMENT                   DOUBLE PRECISION,
    AREA_GROUND_FLOOR               DOUBLE PRECISION,
    AREA_FLOOR_1                    DOUBLE PRECISION,
    AREA_FLOOR_2                    DOUBLE PRECISION,
    AREA_FLOOR_3                    DOUBLE PRECISION,
    AREA_FLOOR_4                    DOUBLE PRECISION,
    AREA_GARRET                     DOUBLE PRECISION,
    AREA_OTHER                      DOUBLE PRECISION,
    AREA_ALL                        DOUBLE PRECISION,
    ADJUST_AREA_BASEMENT            DOUBLE PRECISION,
    BASEMENT_HEIGHT                 DOUBLE PRECISION,
    BUILD_TYPE                      INTEGER,
    DECORATIONS                     INTEGER,
    MATERIAL_OBJ                    INTEGER,
    DEVAL_CODE                      INTEGER,
    PRICE                           DOUBLE PRECISION,
    CALC_KOEFF                      DOUBLE PRECISION,
    SUM_KOEFF                       DOUBLE PRECISION,
    CALC_PRICE                      DOUBLE PRECISION,
    REBUILD_PRICE                   DOUBLE PRECISION,
    WEAR_PERCENTAGE                 DOUBLE PRECISION,
    INVENT_PRICE                    DOUBLE PRECISION,
    ANALOG_TYPE                     INTEGER,
    ANALOG_CODE                     INTEGER,
    ANALOG_SUB_CODE                 INTEGER,
    ANALOG_VOLUME                   DOUBLE PRECISION,
    ANALOG_DELTA                    DOUBLE PRECISION,
    ANALOG_FOR_7                    DOUBLE PRECISION,
    MEASUREMENT_UNIT                INTEGER,
    PS                              DOUBLE PRECISION,
    N                               DOUBLE PRECISION,
    H                               DOUBLE PRECISION,
    H_F                             DOUBLE PRECISION,
    K                               DOUBLE PRECISION,
    A                               DOUBLE PRECISION,
    WILLINGNESS_PERCENTAGE_RES      DOUBLE PRECISION,
    NAME_OBJECT                     VARCHAR(128),
    TECH_NOTES                      VARCHAR(500),
    SINGLE_NOTES                    VARCHAR(500),
    MEASUREMENT_UNITS_NAME_FULL     VARCHAR(255),
    MEASUREMENT_UNITS_NAME_SHORT    VARCHAR(32),
    ELEMENTS_DICTIONARY_CODE        VARCHAR(32),
    ELEMENTS_DICTIONARY_NAME_FULL   VARCHAR(255),
    ELEMENTS_DICTIONARY_NAME_SHORT  VARCHAR(64),
    ELEMENTS_DICTIONARY_PRICE_MIN   DOUBLE PRECISION,
    ELEMENTS_DICTIONARY_PRICE_MAX   DOUBLE PRECISION,
    DEVAL_KOEFF                     DOUBLE PRECISION,
    PURPOSE_CODE_NORMAL             INTEGER
)
AS
DECLARE SUMMED INTEGER;
DECLARE FIRST_CHAR VARCHAR(1);
DECLARE PREV_KEY VARCHAR(40);
DECLARE GROUP_KEY VARCHAR(40);
DECLARE CNT INTEGER;
DECLARE S_REBUILD DOUBLE PRECISION;
DECLARE S_WEAR DOUBLE PRECISION;
DECLARE S_DEVAL DOUBLE PRECISION;
DECLARE LETTER VARCHAR(32);
DECLARE LETTERS VARCHAR(128);
BEGIN
    PREV_KEY = NULL;
    FOR SELECT L.ID_OBJ,
               L.OBJ_SUB_CODE,
               L.NAME_CODE,
               L.PURPOSE_CODE,
               L.B_TYPE,
               L.FLOORS_FACT,
               L.DATE_OF_BUILDING,
               L.VOLUME,
               L.PERIMETER,
               L.AREA_BASEMENT,
               L.AREA_GROUND_FLOOR,
               L.AREA_FLOOR_1,
               L.AREA_FLOOR_2,
               L.AREA_FLOOR_3,
               L.AREA_FLOOR_4,
               L.AREA_GARRET,
               L.AREA_OTHER,
               L.AREA_ALL,
               L.ADJUST_AREA_BASEMENT,
               L.BASEMENT_HEIGHT,
               L.BUILD_TYPE,
               L.DECORATIONS,
               L.MATERIAL_OBJ,
               L.DEVAL_CODE,
               L.PRICE,
               L.CALC_KOEFF,
               L.SUM_KOEFF,
               L.CALC_PRICE,
               L.REBUILD_PRICE,
               L.WEAR_PERCENTAGE,
               L.INVENT_PRICE,
               L.ANALOG_TYPE,
               L.ANALOG_CODE,
               L.ANALOG_SUB_CODE,
               L.ANALOG_VOLUME,
               L.ANALOG_DELTA,
               L.ANALOG_FOR_7,
               L.MEASUREMENT_UNIT,
               L.PS,
               L.N,
               L.H,
               L.H_F,
               L.K,
               L.A,
               L.WILLINGNESS_PERCENTAGE_RES,
               T.NAME_OBJECT,
               T.TECH_NOTES,
               T.SINGLE_NOTES,
               U.NAME_FULL,
               U.NAME_SHORT,
               D.CODE,
               D.NAME_FULL,
               D.NAME_SHORT,
               D.PRICE_MIN,
               D.PRICE_MAX,
               DV.KOEFF,
               L.PURPOSE_CODE
          FROM OBJECTS L
          LEFT JOIN OBJECTS_TECH_NOT T ON T.ID_OBJ = L.ID_OBJ AND T.OBJ_SUB_CODE = L.OBJ_SUB_CODE
          LEFT JOIN MEASUREMENT_UNITS U ON U.CODE = L.MEASUREMENT_UNIT
          LEFT JOIN ELEMENTS_DICTIONARY D ON D.CONSTR_CODE = L.ANALOG_FOR_7
          LEFT JOIN DEVALUATION DV ON DV.CODE = L.DEVAL_CODE
         WHERE L.ID_OBJ = :P_CODE
         ORDER BY L.B_TYPE, UPPER(SUBSTRING(L.OBJ_SUB_CODE FROM 1 FOR 1)),
                  CHAR_LENGTH(L.OBJ_SUB_CODE), L.OBJ_SUB_CODE
          INTO :ID_OBJ,
               :OBJ_SUB_CODE,
               :NAME_CODE,
               :PURPOSE_CODE,
               :B_TYPE,
               :FLOORS_FACT,
               :DATE_OF_BUILDING,
               :VOLUME,
               :PERIMETER,
               :AREA_BASEMENT,
               :AREA_GROUND_FLOOR,
               :AREA_FLOOR_1,
               :AREA_FLOOR_2,
               :AREA_FLOOR_3,
               :AREA_FLOOR_4,
               :AREA_GARRET,
               :AREA_OTHER,
               :AREA_ALL,
               :ADJUST_AREA_BASEMENT,
               :BASEMENT_HEIGHT,
               :BUILD_TYPE,
               :DECORATIONS,
               :MATERIAL_OBJ,
               :DEVAL_CODE,
               :PRICE,
               :CALC_KOEFF,
               :SUM_KOEFF,
               :CALC_PRICE,
               :REBUILD_PRICE,
               :WEAR_PERCENTAGE,
               :INVENT_PRICE,
               :ANALOG_TYPE,
               :ANALOG_CODE,
               :ANALOG_SUB_CODE,
               :ANALOG_VOLUME,
               :ANALOG_DELTA,
               :ANALOG_FOR_7,
               :MEASUREMENT_UNIT,
               :PS,
               :N,
               :H,
               :H_F,
               :K,
               :A,
               :WILLINGNESS_PERCENTAGE_RES,
               :NAME_OBJECT,
               :TECH_NOTES,
               :SINGLE_NOTES,
               :MEASUREMENT_UNITS_NAME_FULL,
               :MEASUREMENT_UNITS_NAME_SHORT,
               :ELEMENTS_DICTIONARY_CODE,
               :ELEMENTS_DICTIONARY_NAME_FULL,
               :ELEMENTS_DICTIONARY_NAME_SHORT,
               :ELEMENTS_DICTIONARY_PRICE_MIN,
               :ELEMENTS_DICTIONARY_PRICE_MAX,
               :DEVAL_KOEFF,
               :PURPOSE_CODE_NORMAL
    DO
    BEGIN
        FIRST_CHAR = UPPER(SUBSTRING(OBJ_SUB_CODE FROM 1 FOR 1));
        GROUP_KEY = COALESCE(CAST(B_TYPE AS VARCHAR(11)), '-') || '|' || FIRST_CHAR;
        SUMMED = IIF((B_TYPE = 1 AND P_SUMA_HOUSE = 1)
                     OR (B_TYPE IN (2, 3) AND P_SUMA_CONSTR = 1), 1, 0);

        -- the purpose of the group’s main letter
        PURPOSE_CODE_NORMAL = (SELECT FIRST 1 M.PURPOSE_CODE FROM OBJECTS M
                                WHERE M.ID_OBJ = :P_CODE
                                  AND M.B_TYPE IS NOT DISTINCT FROM :B_TYPE
                                  AND UPPER(SUBSTRING(M.OBJ_SUB_CODE FROM 1 FOR 1)) = :FIRST_CHAR
                                ORDER BY CHAR_LENGTH(M.OBJ_SUB_CODE), M.OBJ_SUB_CODE);

        IF (SUMMED = 0) THEN
        BEGIN
            PREV_KEY = NULL;
            SUSPEND;
        END
        ELSE IF (GROUP_KEY IS DISTINCT FROM PREV_KEY) THEN
        BEGIN
            -- the first (main) letter of a group stands for the whole group
            PREV_KEY = GROUP_KEY;
            SELECT COUNT(*),
                   SUM(M.VOLUME), SUM(M.AREA_BASEMENT), SUM(M.AREA_GROUND_FLOOR),
                   SUM(M.AREA_FLOOR_1), SUM(M.AREA_FLOOR_2), SUM(M.AREA_FLOOR_3),
                   SUM(M.AREA_FLOOR_4), SUM(M.AREA_GARRET), SUM(M.AREA_OTHER),
                   SUM(M.AREA_ALL), SUM(M.ADJUST_AREA_BASEMENT),
                   SUM(M.REBUILD_PRICE), SUM(M.INVENT_PRICE),
                   SUM(COALESCE(M.REBUILD_PRICE, 0)),
                   SUM(COALESCE(M.REBUILD_PRICE, 0) * COALESCE(M.WEAR_PERCENTAGE, 0)),
                   SUM(COALESCE(M.REBUILD_PRICE, 0) * COALESCE(MD.KOEFF, 0))
              FROM OBJECTS M
              LEFT JOIN DEVALUATION MD ON MD.CODE = M.DEVAL_CODE
             WHERE M.ID_OBJ = :P_CODE AND M.B_TYPE = :B_TYPE
               AND UPPER(SUBSTRING(M.OBJ_SUB_CODE FROM 1 FOR 1)) = :FIRST_CHAR
              INTO :CNT,
                   :VOLUME, :AREA_BASEMENT, :AREA_GROUND_FLOOR,
                   :AREA_FLOOR_1, :AREA_FLOOR_2, :AREA_FLOOR_3,
                   :AREA_FLOOR_4, :AREA_GARRET, :AREA_OTHER,
                   :AREA_ALL, :ADJUST_AREA_BASEMENT,
                   :REBUILD_PRICE, :INVENT_PRICE,
                   :S_REBUILD, :S_WEAR, :S_DEVAL;
            IF (CNT > 1) THEN
            BEGIN
                IF (S_REBUILD > 0) THEN
                BEGIN
                    WEAR_PERCENTAGE = ROUND_EVEN(S_WEAR / S_REBUILD);
                    DEVAL_KOEFF = S_DEVAL / S_REBUILD;
                END
                LETTERS = '';
                FOR SELECT M.OBJ_SUB_CODE FROM OBJECTS M
                     WHERE M.ID_OBJ = :P_CODE AND M.B_TYPE = :B_TYPE
                       AND UPPER(SUBSTRING(M.OBJ_SUB_CODE FROM 1 FOR 1)) = :FIRST_CHAR
                     ORDER BY CHAR_LENGTH(M.OBJ_SUB_CODE), M.OBJ_SUB_CODE
                      INTO :LETTER
                DO
                BEGIN
                    IF (CHAR_LENGTH(LETTERS) + CHAR_LENGTH(LETTER) + 2 > 128) THEN
                        BREAK;
                    LETTERS = IIF(LETTERS = '', LETTER, LETTERS || ', ' || LETTER);
                END
                OBJ_SUB_CODE = LETTERS;
            END
            SUSPEND;
        END
    END
END^

-- The objects of district D_CODE valued (CALCULATION_DATE) from D1 to D2, in
-- settlement, street, house number and identifier order, ALL_C as above.
CREATE PROCEDURE GET_SUM_OBJECTS (
    D_CODE  INTEGER,
    ALL_C   INTEGER,
    C_CODE  INTEGER,
    D1      TIMESTAMP,
    D2      TIMESTAMP
)
RETURNS (
    ID_OBJ              DOUBLE PRECISION,
    OBJ_CODE            INTEGER,
    INVENT_CODE         VARCHAR(32),
    REESTR_CODE         VARCHAR(32),
    JUST_CODE           VARCHAR(32),
    NUMBER              VARCHAR(32),
    REGION_NAME         VARCHAR(255),
    DISTRICT_NAME       VARCHAR(255),
    CITY_NAME           VARCHAR(255),
    STREET_NAME         VARCHAR(255),
    EXECUTOR_NAME       VARCHAR(255),
    SUPERVISERS_NAME    VARCHAR(255),
    SEISMICITY_NAME     VARCHAR(255),
    CALCULATION_DATE    DATE,
    INVENT_DATE         DATE,
    MOUNT_KOEFF         DOUBLE PRECISION,
    REBUILD_PRICE_MAIN  DOUBLE PRECISION,
    INVENT_PRICE_MAIN   DOUBLE PRECISION,
    REBUILD_PRICE_ALL   DOUBLE PRECISION,
    INVENT_PRICE_ALL    DOUBLE PRECISION,
    OWNER_STR           VARCHAR(1024)
)
AS
BEGIN
    FOR SELECT O.ID_OBJ, O.OBJ_CODE, O.INVENT_CODE, O.REESTR_CODE, O.JUST_CODE, O.NUMBER,
               O.REGION_NAME, O.DISTRICT_NAME, O.CITY_NAME, O.STREET_NAME,
               O.EXECUTOR_NAME, O.SUPERVISERS_NAME, O.SEISMICITY_NAME,
               O.CALCULATION_DATE, O.INVENT_DATE, O.MOUNT_KOEFF,
               O.REBUILD_PRICE_MAIN, O.INVENT_PRICE_MAIN, O.REBUILD_PRICE_ALL, O.INVENT_PRICE_ALL
          FROM OBJ_VIEW O
         WHERE O.DISTRICT_CODE = :D_CODE
           AND (:ALL_C = 1 OR O.CITY_CODE = :C_CODE)
           AND (:D1 IS NULL OR O.CALCULATION_DATE >= CAST(:D1 AS DATE))
           AND (:D2 IS NULL OR O.CALCULATION_DATE <= CAST(:D2 AS DATE))
         ORDER BY O.CITY_NAME, O.CITY_CODE, O.STREET_NAME, O.NUMBER, O.ID_OBJ
          INTO :ID_OBJ, :OBJ_CODE, :INVENT_CODE, :REESTR_CODE, :JUST_CODE, :NUMBER,
               :REGION_NAME, :DISTRICT_NAME, :CITY_NAME, :STREET_NAME,
               :EXECUTOR_NAME, :SUPERVISERS_NAME, :SEISMICITY_NAME,
               :CALCULATION_DATE, :INVENT_DATE, :MOUNT_KOEFF,
               :REBUILD_PRICE_MAIN, :INVENT_PRICE_MAIN, :REBUILD_PRICE_ALL, :INVENT_PRICE_ALL
    DO
    BEGIN
        OWNER_STR = OWNERS_TEXT(:ID_OBJ);
        SUSPEND;
    END
END^

-- The same selection as GET_SUM_OBJECTS, one row per settlement that has
-- objects in it, in settlement name order: the totals of REBUILD_PRICE_ALL and
-- INVENT_PRICE_ALL of its objects (null totals counting as 0).
CREATE PROCEDURE GET_SUMMMA_BY_OBJ (
    D_CODE  INTEGER,
    ALL_C   INTEGER,
    C_CODE  INTEGER,
    D1      TIMESTAMP,
    D2      TIMESTAMP
)
RETURNS (
    DISTRICT_NAME        VARCHAR(255),
    CITY_NAME            VARCHAR(255),
    REBUILD_PRICE_SUMMA  DOUBLE PRECISION,
    INVENT_PRICE_SUMMA   DOUBLE PRECISION
)
AS
DECLARE CITY INTEGER;
BEGIN
    FOR SELECT O.CITY_CODE,
               COALESCE(SUM(O.REBUILD_PRICE_ALL), 0), COALESCE(SUM(O.INVENT_PRICE_ALL), 0)
          FROM OBJ O
         WHERE O.DISTRICT_CODE = :D_CODE
           AND (:ALL_C = 1 OR O.CITY_CODE = :C_CODE)
           AND (:D1 IS NULL OR O.CALCULATION_DATE >= CAST(:D1 AS DATE))
           AND (:D2 IS NULL OR O.CALCULATION_DATE <= CAST(:D2 AS DATE))
         GROUP BY O.CITY_CODE
          INTO :CITY, :REBUILD_PRICE_SUMMA, :INVENT_PRICE_SUMMA
    DO
    BEGIN
        DISTRICT_NAME = (SELECT NAME FROM DISTRICTS WHERE CODE = :D_CODE);
        CITY_NAME = (SELECT NAME FROM CITIES WHERE DISTRICT_CODE = :D_CODE AND CODE = :CITY);
        SUSPEND;
    END
END^

-- Per letter of object P_CODE (in kind and letter order) the figures of the
-- characteristic and the materials of its main elements:
--   M_FOUND, M_WALL, M_ROOF, M_OVERLAP, M_FLOOR the materials of the letter’s
--   foundation (class 192), wall (193), roof (196), ceiling (194) and floor
--   (195) elements, M_STEPS the materials of any element whose name contains
--   "сход" (stairs, steps), see LETTER_MATERIALS. M_ELECRTIC .. M_HEATING are
--   "так" or "ні" by LETTER_EQUIPMENT (water supply: cold or hot, sewerage:
--   city or local).
CREATE PROCEDURE GET_MATERILAS_FOR_OBJECTS (P_CODE DOUBLE PRECISION, IS_FULL_NAME INTEGER)
RETURNS (
    OBJ_SUB_CODE      VARCHAR(32),
    NAME_OBJ          VARCHAR(128),
    DATE_OF_BUILDING  INTEGER,
    H                 DOUBLE PRECISION,
    AREA_ALL          DOUBLE PRECISION,
    VOLUME            DOUBLE PRECISION,
    REBUILD_PRICE     DOUBLE PRECISION,
    WEAR_PERCENTAGE   DOUBLE PRECISION,
    DEVAL_KOEFF       DOUBLE PRECISION,
    INVENT_PRICE      DOUBLE PRECISION,
    M_FOUND           VARCHAR(255),
    M_WALL            VARCHAR(255),
    M_ROOF            VARCHAR(255),
    M_OVERLAP         VARCHAR(255),
    M_FLOOR           VARCHAR(255),
    M_STEPS           VARCHAR(255),
    M_ELECRTIC        VARCHAR(3),
    M_WATER_SUPPLY    VARCHAR(3),
    M_SEWERAGE        VARCHAR(3),
    M_GAS             VARCHAR(3),
    M_HEATING         VARCHAR(3)
)
AS
DECLARE YES_TEXT VARCHAR(3) = 'так';
DECLARE NO_TEXT VARCHAR(3) = 'ні';
DECLARE FULL_NAMES INTEGER;
DECLARE E_ELECTRIC INTEGER;
DECLARE E_COLD INTEGER;
DECLARE E_HOT INTEGER;
DECLARE E_SEW_CITY INTEGER;
DECLARE E_SEW_INT INTEGER;
DECLARE E_GAS INTEGER;
DECLARE E_HEATING INTEGER;
BEGIN
    FULL_NAMES = IIF(IS_FULL_NAME = 1, 0, 1);
    FOR SELECT L.OBJ_SUB_CODE, T.NAME_OBJECT, L.DATE_OF_BUILDING, L.H, L.AREA_ALL,
               L.VOLUME, L.REBUILD_PRICE, L.WEAR_PERCENTAGE, DV.KOEFF, L.INVENT_PRICE
          FROM OBJECTS L
          LEFT JOIN OBJECTS_TECH_NOT T ON T.ID_OBJ = L.ID_OBJ AND T.OBJ_SUB_CODE = L.OBJ_SUB_CODE
          LEFT JOIN DEVALUATION DV ON DV.CODE = L.DEVAL_CODE
         WHERE L.ID_OBJ = :P_CODE
         ORDER BY L.B_TYPE, L.OBJ_SUB_CODE
          INTO :OBJ_SUB_CODE, :NAME_OBJ, :DATE_OF_BUILDING, :H, :AREA_ALL,
               :VOLUME, :REBUILD_PRICE, :WEAR_PERCENTAGE, :DEVAL_KOEFF, :INVENT_PRICE
    DO
    BEGIN
        M_FOUND = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 1920000000, 1930000000, NULL, :FULL_NAMES);
        M_WALL = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 1930000000, 1940000000, NULL, :FULL_NAMES);
        M_ROOF = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 1960000000, 1970000000, NULL, :FULL_NAMES);
        M_OVERLAP = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 1940000000, 1950000000, NULL, :FULL_NAMES);
        M_FLOOR = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 1950000000, 1960000000, NULL, :FULL_NAMES);
        M_STEPS = LETTER_MATERIALS(:P_CODE, :OBJ_SUB_CODE, 0, 100000000000, 'сход', :FULL_NAMES);
        SELECT ELECTRIC, WATER_COLD, WATER_HOT, SEWERAGE_CITY, SEWERAGE_INT, GAS, HEATING
          FROM LETTER_EQUIPMENT(:P_CODE, :OBJ_SUB_CODE)
          INTO :E_ELECTRIC, :E_COLD, :E_HOT, :E_SEW_CITY, :E_SEW_INT, :E_GAS, :E_HEATING;
        M_ELECRTIC = IIF(E_ELECTRIC = 1, YES_TEXT, NO_TEXT);
        M_WATER_SUPPLY = IIF(E_COLD = 1 OR E_HOT = 1, YES_TEXT, NO_TEXT);
        M_SEWERAGE = IIF(E_SEW_CITY = 1 OR E_SEW_INT = 1, YES_TEXT, NO_TEXT);
        M_GAS = IIF(E_GAS = 1, YES_TEXT, NO_TEXT);
        M_HEATING = IIF(E_HEATING = 1, YES_TEXT, NO_TEXT);
        SUSPEND;
    END
END^

-- The equipment description of one letter: always one row. M_INVENT_DATE is
-- the object’s date of inventory, the flags are "так" or "ні" and the counts
-- whole numbers by LETTER_EQUIPMENT (a null or unknown letter gives "ні" and 0),
-- M_CLASS_OBJECT is the name of the letter’s purpose (TYPES), full or short by
-- P_TYPE_NAME, cut to 32 characters.
CREATE PROCEDURE GET_DESCRIPTION_FOR_OBJECTS (
    P_CODE       DOUBLE PRECISION,
    P_SUB_CODE   VARCHAR(32),
    P_TYPE_NAME  INTEGER
)
RETURNS (
    M_INVENT_DATE         DATE,
    M_ELECRTIC            VARCHAR(3),
    M_WATER_SUPPLY_COLD   VARCHAR(3),
    M_WATER_SUPPLY_HOT    VARCHAR(3),
    M_SEWERAGE_CITY       VARCHAR(3),
    M_SEWERAGE_INT        VARCHAR(3),
    M_VENTILATION         VARCHAR(3),
    M_TELEVISION          VARCHAR(3),
    M_TELEPHONE           VARCHAR(3),
    M_RADIO               VARCHAR(3),
    M_GAS                 VARCHAR(3),
    M_BOILER_ROOM_INT     INTEGER,
    M_BOILER_ROOM_EXT     INTEGER,
    M_BOILERS_CAST_IRON   INTEGER,
    M_BOILERS_IRON        INTEGER,
    M_TOILETS             INTEGER,
    M_BATHROOM_ELECRTIC   INTEGER,
    M_BATHROOM_SOLID      INTEGER,
    M_BATHROOM_NO_GEYSER  INTEGER,
    M_ELEVATORS           INTEGER,
    M_CLASS_OBJECT        VARCHAR(32)
)
AS
DECLARE YES_TEXT VARCHAR(3) = 'так';
DECLARE NO_TEXT VARCHAR(3) = 'ні';
DECLARE E_ELECTRIC INTEGER;
DECLARE E_COLD INTEGER;
DECLARE E_HOT INTEGER;
DECLARE E_SEW_CITY INTEGER;
DECLARE E_SEW_INT INTEGER;
DECLARE E_VENT INTEGER;
DECLARE E_TV INTEGER;
DECLARE E_PHONE INTEGER;
DECLARE E_RADIO INTEGER;
DECLARE E_GAS INTEGER;
DECLARE E_HEATING INTEGER;
DECLARE PURPOSE_NAME VARCHAR(255);
BEGIN
    M_INVENT_DATE = (SELECT INVENT_DATE FROM OBJ WHERE ID_OBJ = :P_CODE);
    SELECT ELECTRIC, WATER_COLD, WATER_HOT, SEWERAGE_CITY, SEWERAGE_INT, VENTILATION,
           TELEVISION, TELEPHONE, RADIO, GAS, HEATING,
           BOILER_ROOM_INT, BOILER_ROOM_EXT, BOILERS_CAST_IRON, BOILERS_IRON, TOILETS,
           BATHROOM_ELECRTIC, BATHROOM_SOLID, BATHROOM_NO_GEYSER, ELEVATORS
      FROM LETTER_EQUIPMENT(:P_CODE, :P_SUB_CODE)
      INTO :E_ELECTRIC, :E_COLD, :E_HOT, :E_SEW_CITY, :E_SEW_INT, :E_VENT,
           :E_TV, :E_PHONE, :E_RADIO, :E_GAS, :E_HEATING,
           :M_BOILER_ROOM_INT, :M_BOILER_ROOM_EXT, :M_BOILERS_CAST_IRON, :M_BOILERS_IRON,
           :M_TOILETS, :M_BATHROOM_ELECRTIC, :M_BATHROOM_SOLID, :M_BATHROOM_NO_GEYSER,
           :M_ELEVATORS;
    M_ELECRTIC = IIF(E_ELECTRIC = 1, YES_TEXT, NO_TEXT);
    M_WATER_SUPPLY_COLD = IIF(E_COLD = 1, YES_TEXT, NO_TEXT);
    M_WATER_SUPPLY_HOT = IIF(E_HOT = 1, YES_TEXT, NO_TEXT);
    M_SEWERAGE_CITY = IIF(E_SEW_CITY = 1, YES_TEXT, NO_TEXT);
    M_SEWERAGE_INT = IIF(E_SEW_INT = 1, YES_TEXT, NO_TEXT);
    M_VENTILATION = IIF(E_VENT = 1, YES_TEXT, NO_TEXT);
    M_TELEVISION = IIF(E_TV = 1, YES_TEXT, NO_TEXT);
    M_TELEPHONE = IIF(E_PHONE = 1, YES_TEXT, NO_TEXT);
    M_RADIO = IIF(E_RADIO = 1, YES_TEXT, NO_TEXT);
    M_GAS = IIF(E_GAS = 1, YES_TEXT, NO_TEXT);

    SELECT IIF(:P_TYPE_NAME = 2, TP.NAME_SHORT, TP.NAME_FULL)
      FROM OBJECTS L
      JOIN TYPES TP ON TP.CODE = L.PURPOSE_CODE
     WHERE L.ID_OBJ = :P_CODE AND L.OBJ_SUB_CODE = :P_SUB_CODE
      INTO :PURPOSE_NAME;
    M_CLASS_OBJECT = SUBSTRING(PURPOSE_NAME FROM 1 FOR 32);
    SUSPEND;
END^

SET TERM ; ^

COMMIT;
