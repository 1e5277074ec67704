-- Only in the template of the object transfer file (work schema plus this
-- table): the address of the carried object as four rows in this order,
-- region, district, settlement, street, the position of a row is its kind.
--   region:      CODE_1 region code
--   district:    CODE_1 district code
--   settlement:  CODE_1 district code, CODE_2 settlement code
--   street:      CODE_1 district code, CODE_2 settlement code, CODE_3 street code
-- NAME is the name of the item at that level.
CREATE TABLE TABLE_ADDRESS (
    CODE_1  INTEGER,
    CODE_2  INTEGER,
    CODE_3  INTEGER,
    NAME    VARCHAR(255)
);

COMMIT;
