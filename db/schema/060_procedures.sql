-- Server procedures: copying an analog into a letter, the element dictionary
-- by class, and the address delete check.

SET TERM ^ ;

-- Nearest whole number, ties to the even neighbour: the rounding the
-- workstation uses, so that values written here match the ones it computes.
CREATE FUNCTION ROUND_EVEN (V DOUBLE PRECISION)
RETURNS DOUBLE PRECISION
AS
DECLARE F DOUBLE PRECISION;
DECLARE D DOUBLE PRECISION;
BEGIN
    IF (V IS NULL) THEN
        RETURN NULL;
    F = FLOOR(V);
    D = V - F;
    IF (D > 0.5) THEN
        RETURN F + 1;
    IF (D < 0.5) THEN
        RETURN F;
    IF (MOD(CAST(F AS BIGINT), 2) = 0) THEN
        RETURN F;
    RETURN F + 1;
END^

-- Removes from a letter everything an analog brought into it: construction
-- elements with their notes, extensions, elements counted "в тому числі" and
-- the analogs considered. The letter row itself is left to the caller.
CREATE PROCEDURE DEL_ANALOG (
    OBJ_SUB_CODE_WORK  VARCHAR(32),
    OBJ_CODE_WORK      DOUBLE PRECISION
)
AS
BEGIN
    DELETE FROM OBJECT_ELEMENTS
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    DELETE FROM OBJECT_ELEM_NOT
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    DELETE FROM OBJECT_ADDITIONALS
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    DELETE FROM OBJECT_NOTES
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    DELETE FROM ANALOGS_ADDS
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
END^

-- Fills a letter from the chosen analog (TYPE_ANALOG, CODE_ANALOG).
--
-- 1. Whatever a previous analog brought is removed (DEL_ANALOG).
-- 2. Every element of the analog becomes an element row of the letter:
--      PRICE_OLD = PRICE_NEW = UNITARY_PRICE_OLD = the analog’s unit cost
--        (its own PRICE, else the dictionary’s PRICE_MIN, else 0),
--      PERCENTAGE_OLD = the analog’s weight for NUMBER_SECTOR (1..4 take
--        PERCENTAGE_S1..S4, falling back to PERCENTAGE when that is null,
--        any other sector takes PERCENTAGE), null counting as 0,
--      USER_KOEFF = 1, KOEFF = 1, except in the foundation group (class 192)
--        where KOEFF = the letter’s BASEMENT_HEIGHT (1 when null), as the
--        workstation’s foundation rule gives for a row without facing,
--      PERCENTAGE_NEW = round(KOEFF * PERCENTAGE_OLD * 100) / 100,
--      UNITARY_PRICE = KOEFF * PRICE_OLD,
--      PERCENTAGE_ADD = round(PERCENTAGE_NEW * 100 * 100 / T) / 100 with T the
--        sum of PERCENTAGE_NEW over the copied rows (= PERCENTAGE_NEW when T = 0),
--      WEAR_PERCENTAGE = WEAR_PERC (0 when null),
--      WEAR_PERCENTAGE_RES = PERCENTAGE_ADD * WEAR_PERCENTAGE / 100,
--      ANALOG_FLAG = 1 (row taken from an analog), WILLINGNESS_PERCENTAGE = 100,
--      FACING_CODE, PERC and NEW_COUNT stay null.
--    Rounding is to the nearest, ties to even.
-- 3. The analog’s extensions become the letter’s extensions and its notes
--    become the letter’s elements counted "в тому числі".
-- 4. ANALOGS_ADDS receives the chosen analog (sub-code, volume and distance
--    from the letter’s ANALOG_SUB_CODE, ANALOG_VOLUME, ANALOG_DELTA when the
--    letter already names this analog, otherwise the analog’s own sub-code and
--    volume) and then the runners-up k = 2..5 whose code A_C_k is not null and
--    not 0, each with section TYPE_ANALOG, sub-code A_S_C_k (0 stored as null),
--    VOL_k and DEL_k. An analog already listed is not listed twice.
CREATE PROCEDURE COPY_ANALOG (
    TYPE_ANALOG        INTEGER,
    CODE_ANALOG        INTEGER,
    OBJ_SUB_CODE_WORK  VARCHAR(32),
    OBJ_CODE_WORK      DOUBLE PRECISION,
    NUMBER_SECTOR      INTEGER,
    WEAR_PERC          DOUBLE PRECISION,
    A_C_2              INTEGER,
    A_C_3              INTEGER,
    A_C_4              DOUBLE PRECISION,
    A_C_5              INTEGER,
    A_S_C_2            INTEGER,
    A_S_C_3            INTEGER,
    A_S_C_4            INTEGER,
    A_S_C_5            INTEGER,
    VOL_2              DOUBLE PRECISION,
    VOL_3              DOUBLE PRECISION,
    VOL_4              DOUBLE PRECISION,
    VOL_5              DOUBLE PRECISION,
    DEL_2              DOUBLE PRECISION,
    DEL_3              DOUBLE PRECISION,
    DEL_4              DOUBLE PRECISION,
    DEL_5              DOUBLE PRECISION
)
AS
DECLARE WEAR DOUBLE PRECISION;
DECLARE BASEMENT DOUBLE PRECISION;
DECLARE CODE DOUBLE PRECISION;
DECLARE PRICE DOUBLE PRECISION;
DECLARE PCT DOUBLE PRECISION;
DECLARE KOEFF DOUBLE PRECISION;
DECLARE PCT_NEW DOUBLE PRECISION;
DECLARE TOTAL DOUBLE PRECISION = 0;
DECLARE L_TYPE INTEGER;
DECLARE L_CODE INTEGER;
DECLARE L_SUB INTEGER;
DECLARE L_VOLUME DOUBLE PRECISION;
DECLARE L_DELTA DOUBLE PRECISION;
DECLARE K INTEGER;
DECLARE A_CODE INTEGER;
DECLARE A_SUB INTEGER;
DECLARE A_VOL DOUBLE PRECISION;
DECLARE A_DEL DOUBLE PRECISION;
BEGIN
    EXECUTE PROCEDURE DEL_ANALOG (:OBJ_SUB_CODE_WORK, :OBJ_CODE_WORK);

    WEAR = COALESCE(WEAR_PERC, 0);
    SELECT ANALOG_TYPE, ANALOG_CODE, ANALOG_SUB_CODE, ANALOG_VOLUME, ANALOG_DELTA,
           COALESCE(BASEMENT_HEIGHT, 1)
      FROM OBJECTS
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK
      INTO :L_TYPE, :L_CODE, :L_SUB, :L_VOLUME, :L_DELTA, :BASEMENT;
    BASEMENT = COALESCE(BASEMENT, 1);

    -- Elements, with their weights for the sector.
    FOR SELECT E.CONSTR_CODE,
               COALESCE(E.PRICE, D.PRICE_MIN, 0),
               COALESCE(CASE :NUMBER_SECTOR
                            WHEN 1 THEN COALESCE(E.PERCENTAGE_S1, E.PERCENTAGE)
                            WHEN 2 THEN COALESCE(E.PERCENTAGE_S2, E.PERCENTAGE)
                            WHEN 3 THEN COALESCE(E.PERCENTAGE_S3, E.PERCENTAGE)
                            WHEN 4 THEN COALESCE(E.PERCENTAGE_S4, E.PERCENTAGE)
                            ELSE E.PERCENTAGE
                        END, 0)
          FROM ANALOG_ELEMENTS E
          LEFT JOIN ELEMENTS_DICTIONARY D ON D.CONSTR_CODE = E.CONSTR_CODE
         WHERE E.OBJ_TYPE = :TYPE_ANALOG AND E.OBJ_CODE = :CODE_ANALOG
          INTO :CODE, :PRICE, :PCT
    DO
    BEGIN
        KOEFF = 1;
        IF (CODE >= 1920000000 AND CODE < 1930000000) THEN
            KOEFF = BASEMENT;
        PCT_NEW = ROUND_EVEN(KOEFF * PCT * 100) / 100;
        TOTAL = TOTAL + PCT_NEW;
        INSERT INTO OBJECT_ELEMENTS (
            ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, WEAR_PERCENTAGE,
            PRICE_OLD, PRICE_NEW, UNITARY_PRICE_OLD, UNITARY_PRICE,
            KOEFF, USER_KOEFF, PERCENTAGE_OLD, PERCENTAGE_NEW,
            ANALOG_FLAG, WILLINGNESS_PERCENTAGE)
        VALUES (
            :OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, :CODE, :WEAR,
            :PRICE, :PRICE, :PRICE, :KOEFF * :PRICE,
            :KOEFF, 1, :PCT, :PCT_NEW,
            1, 100);
    END

    -- Corrected weights renormalised to 100 over the letter, and the wear shares.
    IF (TOTAL > 0) THEN
        UPDATE OBJECT_ELEMENTS
           SET PERCENTAGE_ADD = ROUND_EVEN(PERCENTAGE_NEW * 100 * 100 / :TOTAL) / 100
         WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    ELSE
        UPDATE OBJECT_ELEMENTS
           SET PERCENTAGE_ADD = PERCENTAGE_NEW
         WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;
    UPDATE OBJECT_ELEMENTS
       SET WEAR_PERCENTAGE_RES = PERCENTAGE_ADD * WEAR_PERCENTAGE / 100
     WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK;

    -- Extensions and the elements counted "в тому числі".
    INSERT INTO OBJECT_ADDITIONALS (
        ID_OBJ, OBJ_SUB_CODE, CODE_ADDITION, VOLUME, PERIMETER, AREA,
        FLOORS_NUMBER, HEIGHT, PERIMETER_TO_AREA)
    SELECT :OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, A.CODE_ADDITION, A.VOLUME, A.PERIMETER,
           A.AREA, A.FLOORS_NUMBER, A.HEIGHT, A.PERIMETER_TO_AREA
      FROM ANALOG_ADDITIONALS A
     WHERE A.OBJ_TYPE = :TYPE_ANALOG AND A.OBJ_CODE = :CODE_ANALOG;

    INSERT INTO OBJECT_NOTES (ID_OBJ, OBJ_SUB_CODE, CONSTR_CODE, PERCENTAGE)
    SELECT :OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, N.CONSTR_CODE, N.PERCENTAGE
      FROM ANALOG_NOTES N
     WHERE N.OBJ_TYPE = :TYPE_ANALOG AND N.OBJ_CODE = :CODE_ANALOG;

    -- The analogs considered: the chosen one first, then the runners-up.
    IF (L_TYPE IS NOT DISTINCT FROM TYPE_ANALOG AND L_CODE IS NOT DISTINCT FROM CODE_ANALOG) THEN
        INSERT INTO ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE,
                                  ANALOG_SUB_CODE, VOLUME, DELTA)
        VALUES (:OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, :TYPE_ANALOG, :CODE_ANALOG,
                :L_SUB, :L_VOLUME, :L_DELTA);
    ELSE
        INSERT INTO ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE,
                                  ANALOG_SUB_CODE, VOLUME, DELTA)
        VALUES (:OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, :TYPE_ANALOG, :CODE_ANALOG,
                (SELECT OBJ_SUB_CODE FROM MAIN
                  WHERE OBJ_TYPE = :TYPE_ANALOG AND OBJ_CODE = :CODE_ANALOG),
                (SELECT VOLUME FROM MAIN
                  WHERE OBJ_TYPE = :TYPE_ANALOG AND OBJ_CODE = :CODE_ANALOG),
                NULL);

    K = 2;
    WHILE (K <= 5) DO
    BEGIN
        IF (K = 2) THEN
        BEGIN
            A_CODE = A_C_2; A_SUB = A_S_C_2; A_VOL = VOL_2; A_DEL = DEL_2;
        END
        ELSE IF (K = 3) THEN
        BEGIN
            A_CODE = A_C_3; A_SUB = A_S_C_3; A_VOL = VOL_3; A_DEL = DEL_3;
        END
        ELSE IF (K = 4) THEN
        BEGIN
            A_CODE = CAST(A_C_4 AS INTEGER); A_SUB = A_S_C_4; A_VOL = VOL_4; A_DEL = DEL_4;
        END
        ELSE
        BEGIN
            A_CODE = A_C_5; A_SUB = A_S_C_5; A_VOL = VOL_5; A_DEL = DEL_5;
        END
        IF (A_CODE IS NOT NULL AND A_CODE <> 0
            AND NOT EXISTS (SELECT 1 FROM ANALOGS_ADDS
                             WHERE ID_OBJ = :OBJ_CODE_WORK AND OBJ_SUB_CODE = :OBJ_SUB_CODE_WORK
                               AND ANALOG_TYPE = :TYPE_ANALOG AND ANALOG_CODE = :A_CODE)) THEN
            INSERT INTO ANALOGS_ADDS (ID_OBJ, OBJ_SUB_CODE, ANALOG_TYPE, ANALOG_CODE,
                                      ANALOG_SUB_CODE, VOLUME, DELTA)
            VALUES (:OBJ_CODE_WORK, :OBJ_SUB_CODE_WORK, :TYPE_ANALOG, :A_CODE,
                    NULLIF(:A_SUB, 0), :A_VOL, :A_DEL);
        K = K + 1;
    END
END^

-- Element classes of the dictionary. IN_PARAM below 1000 is a class code
-- (192 .. 208, or 7 for the two-letter types, see 010_reference_tables.sql):
-- the codes X * 10 000 000 .. (X + 1) * 10 000 000, and for X below 10 also
-- X * 10 000 000 000 .. (X + 1) * 10 000 000 000. IN_PARAM of 1000 or more is a dictionary group
-- code G with n trailing zeros: the codes G .. G + 10 to the power n (the upper end excluded).
CREATE PROCEDURE ELEMENT_CLASS_RANGE (IN_PARAM DOUBLE PRECISION)
RETURNS (LO DOUBLE PRECISION, HI DOUBLE PRECISION)
AS
DECLARE STEP DOUBLE PRECISION;
BEGIN
    IF (IN_PARAM IS NULL) THEN
        EXIT;
    IF (IN_PARAM < 1000) THEN
    BEGIN
        LO = IN_PARAM * 10000000;
        HI = (IN_PARAM + 1) * 10000000;
        SUSPEND;
        IF (IN_PARAM < 10) THEN
        BEGIN
            LO = IN_PARAM * 10000000000;
            HI = (IN_PARAM + 1) * 10000000000;
            SUSPEND;
        END
        EXIT;
    END
    STEP = 1;
    WHILE (MOD(CAST(IN_PARAM AS BIGINT), CAST(STEP * 10 AS BIGINT)) = 0) DO
        STEP = STEP * 10;
    LO = IN_PARAM;
    HI = IN_PARAM + STEP;
    SUSPEND;
END^

-- The groups (codes that are multiples of 1000) of a class, in code order.
CREATE PROCEDURE GET_GROUP_CONSTR_ELEMS (IN_PARAM DOUBLE PRECISION)
RETURNS (
    CONSTR_CODE  DOUBLE PRECISION,
    CODE         VARCHAR(30),
    NAME_FULL    VARCHAR(255),
    NAME_SHORT   VARCHAR(30)
)
AS
DECLARE LO DOUBLE PRECISION;
DECLARE HI DOUBLE PRECISION;
BEGIN
    FOR SELECT LO, HI FROM ELEMENT_CLASS_RANGE(:IN_PARAM) INTO :LO, :HI DO
        FOR SELECT D.CONSTR_CODE, D.CODE, D.NAME_FULL, D.NAME_SHORT
              FROM ELEMENTS_DICTIONARY D
             WHERE D.CONSTR_CODE >= :LO AND D.CONSTR_CODE < :HI
               AND MOD(CAST(D.CONSTR_CODE AS BIGINT), 1000) = 0
             ORDER BY D.CONSTR_CODE
              INTO :CONSTR_CODE, :CODE, :NAME_FULL, :NAME_SHORT
        DO
            SUSPEND;
END^

-- The elements (codes that are not multiples of 1000) of a class, in code
-- order, with their unit and material names.
CREATE PROCEDURE GET_CONSTR_ELEMS (IN_PARAM DOUBLE PRECISION)
RETURNS (
    CONSTR_CODE             DOUBLE PRECISION,
    CODE                    VARCHAR(30),
    NAME_FULL               VARCHAR(255),
    NAME_SHORT              VARCHAR(30),
    PRICE_MIN               DOUBLE PRECISION,
    PRICE_MAX               DOUBLE PRECISION,
    MEASUREMENT_UNIT        INTEGER,
    MEASUREMENT_NAME_FULL   VARCHAR(255),
    MEASUREMENT_NAME_SHORT  VARCHAR(30),
    MATERIALS_NAME_FULL     VARCHAR(255),
    MATERIALS_NAME_SHORT    VARCHAR(30)
)
AS
DECLARE LO DOUBLE PRECISION;
DECLARE HI DOUBLE PRECISION;
BEGIN
    FOR SELECT LO, HI FROM ELEMENT_CLASS_RANGE(:IN_PARAM) INTO :LO, :HI DO
        FOR SELECT D.CONSTR_CODE, D.CODE, D.NAME_FULL, D.NAME_SHORT,
                   D.PRICE_MIN, D.PRICE_MAX, D.MEASUREMENT_UNIT,
                   U.NAME_FULL, U.NAME_SHORT, M.NAME_FULL, M.NAME_SHORT
              FROM ELEMENTS_DICTIONARY D
              LEFT JOIN MEASUREMENT_UNITS U ON U.CODE = D.MEASUREMENT_UNIT
              LEFT JOIN MATERIALS M ON M.CODE = D.CODE_MATERIALS
             WHERE D.CONSTR_CODE >= :LO AND D.CONSTR_CODE < :HI
               AND MOD(CAST(D.CONSTR_CODE AS BIGINT), 1000) <> 0
             ORDER BY D.CONSTR_CODE
              INTO :CONSTR_CODE, :CODE, :NAME_FULL, :NAME_SHORT,
                   :PRICE_MIN, :PRICE_MAX, :MEASUREMENT_UNIT,
                   :MEASUREMENT_NAME_FULL, :MEASUREMENT_NAME_SHORT,
                   :MATERIALS_NAME_FULL, :MATERIALS_NAME_SHORT
        DO
            SUSPEND;
END^

-- Is an address item in use? LEVEL_ADRESS 1 region (REGION_CODE),
-- 2 district (DISTRICT_CODE), 3 settlement (DISTRICT_CODE, CITY_CODE),
-- 4 street (DISTRICT_CODE, CITY_CODE, STREET_CODE). The object P_OBJ_CODE
-- itself is not counted (-1 counts every object). One row: OBJECT_EXIST 1 when
-- another object uses the item, 0 otherwise (also for an unknown level).
CREATE PROCEDURE TEST_DEL_ADRESS (
    P_OBJ_CODE     DOUBLE PRECISION,
    REGION_CODE    INTEGER,
    DISTRICT_CODE  INTEGER,
    CITY_CODE      INTEGER,
    STREET_CODE    INTEGER,
    LEVEL_ADRESS   INTEGER
)
RETURNS (OBJECT_EXIST INTEGER)
AS
BEGIN
    OBJECT_EXIST = 0;
    IF (LEVEL_ADRESS = 1) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM OBJ O
                     WHERE O.REGION_CODE = :REGION_CODE
                       AND O.ID_OBJ IS DISTINCT FROM :P_OBJ_CODE)) THEN
            OBJECT_EXIST = 1;
    END
    ELSE IF (LEVEL_ADRESS = 2) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM OBJ O
                     WHERE O.DISTRICT_CODE = :DISTRICT_CODE
                       AND O.ID_OBJ IS DISTINCT FROM :P_OBJ_CODE)) THEN
            OBJECT_EXIST = 1;
    END
    ELSE IF (LEVEL_ADRESS = 3) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM OBJ O
                     WHERE O.DISTRICT_CODE = :DISTRICT_CODE
                       AND O.CITY_CODE = :CITY_CODE
                       AND O.ID_OBJ IS DISTINCT FROM :P_OBJ_CODE)) THEN
            OBJECT_EXIST = 1;
    END
    ELSE IF (LEVEL_ADRESS = 4) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM OBJ O
                     WHERE O.DISTRICT_CODE = :DISTRICT_CODE
                       AND O.CITY_CODE = :CITY_CODE
                       AND O.STREET_CODE = :STREET_CODE
                       AND O.ID_OBJ IS DISTINCT FROM :P_OBJ_CODE)) THEN
            OBJECT_EXIST = 1;
    END
    SUSPEND;
END^

SET TERM ; ^

COMMIT;
