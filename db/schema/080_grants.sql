-- Rights of ordinary logins. Each workstation signs in to the server with a
-- login of its own, and such a login may use the work database only with
-- rights given to it. Every login of the server is meant to work here, so
-- the rights go to PUBLIC: all operations on every table and view (the
-- session table included, which every program writes) and the execution of
-- every procedure and function, and the use of every generator. The loop covers whatever the scripts before it created.

SET TERM ^ ;

EXECUTE BLOCK
AS
    DECLARE VARIABLE NAME VARCHAR(63);
BEGIN
    FOR SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
          INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT ALL ON "' || NAME || '" TO PUBLIC';
    FOR SELECT TRIM(RDB$PROCEDURE_NAME) FROM RDB$PROCEDURES
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
          INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON PROCEDURE "' || NAME || '" TO PUBLIC';
    FOR SELECT TRIM(RDB$FUNCTION_NAME) FROM RDB$FUNCTIONS
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$PACKAGE_NAME IS NULL
          INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT EXECUTE ON FUNCTION "' || NAME || '" TO PUBLIC';
    FOR SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS
         WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0
          INTO :NAME
    DO
        EXECUTE STATEMENT 'GRANT USAGE ON GENERATOR "' || NAME || '" TO PUBLIC';
END^

SET TERM ; ^

COMMIT;
