#!/usr/bin/env python3
"""Writes the fuzz target's seed corpus into corpus/ (run once; the files are
kept in the repository): small databases and scripts covering WAL logs,
WITHOUT ROWID tables, triggers, views, blobs, unicode and non-UTF-8 names,
huge values, and the inputs that once broke the loader."""
import os, shutil, sqlite3, struct, tempfile

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)

def database(name, sql, wal_sql=None):
    d = tempfile.mkdtemp()
    p = os.path.join(d, "x.db")
    c = sqlite3.connect(p, isolation_level=None)
    if wal_sql:
        c.execute("PRAGMA journal_mode=WAL")
        c.execute("PRAGMA wal_autocheckpoint=0")
    c.executescript(sql)
    if wal_sql:
        c.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        c.executescript(wal_sql)
        main = open(p, "rb").read()
        wal = open(p + "-wal", "rb").read()
        data = b"WAL1" + struct.pack("<I", len(main)) + main + wal
    else:
        c.execute("PRAGMA journal_mode=DELETE")
        c.execute("VACUUM")
        data = None
    c.close()
    if data is None:
        data = open(p, "rb").read()
    shutil.rmtree(d)
    open(os.path.join(out, name), "wb").write(data)

def script(name, text):
    open(os.path.join(out, name), "wb").write(text if isinstance(text, bytes) else text.encode())

QUOTES = ("CREATE TABLE quotes(category TEXT, name TEXT, date TEXT, time TEXT, open REAL, close REAL);"
          "INSERT INTO quotes VALUES('Tech','Bee','05-1-4','09:30',10,10.5),"
          "('Bank','Cee','05-1-3','10:00',7,7.25),('Tech','Ant','05-1-3','09:30',12,12),"
          "('Bank','Ant','05-1-4','09:30',11,10.5),('Tech','Ant','05-1-3','09:45',NULL,NULL);")

database("quotes.db", QUOTES)
database("wal.db", QUOTES, "INSERT INTO quotes VALUES('Late','Log','05-2-1','11:00',1,2);"
                           "CREATE TABLE late(x); INSERT INTO late VALUES(1);")
database("norowid.db", "CREATE TABLE k(a TEXT PRIMARY KEY, b) WITHOUT ROWID;"
                       "INSERT INTO k VALUES('b',2),('a',1),('c',x'00ff');")
database("rowids.db", "CREATE TABLE w(v); INSERT INTO w(rowid, v) VALUES(2147483648,'a'),"
                      "(4294967297,'b'),(-1,'c'),(9223372036854775807,'d'),"
                      "(-9223372036854775808,'e'),(5,'f');"
                      "CREATE TABLE n(rowid, oid, _rowid_, x); INSERT INTO n VALUES(1,2,3,4),('a','b','c','d');")
database("triggers.db", "CREATE TABLE a(id INTEGER PRIMARY KEY AUTOINCREMENT, v); CREATE TABLE log(n);"
                        "CREATE TRIGGER t AFTER INSERT ON a BEGIN INSERT INTO log VALUES(new.id); END;"
                        "INSERT INTO a(v) VALUES('x'),('y'); CREATE VIEW va AS SELECT v FROM a;"
                        "CREATE INDEX iv ON a(v);")
database("values.db", "CREATE TABLE v(i, r, t, b, d);"
                      "INSERT INTO v VALUES(9223372036854775807, 1e300, 'NULL', x'deadbeef', '-99999999999-1-1'),"
                      "(-9223372036854775808, -1e300, '', zeroblob(100), '1--99999999999-1'),"
                      "(3, 7.25, 'text', NULL, '2005-13-45'), (12, 1e-300, '10:99', '', '99999:1');")
database("names.db", "CREATE TABLE \"caf\u00e9 \"\"q\"\"\"(\"\u00fc ber\", \"x y\");"
                     "INSERT INTO \"caf\u00e9 \"\"q\"\"\" VALUES('\u65e5\u672c', 1);")
database("generated.db", "CREATE TABLE g(a, b AS (a * 2), c AS (upper(a)) STORED);"
                         "INSERT INTO g(a) VALUES(1),('x'),(NULL);")
database("fts.db", "CREATE VIRTUAL TABLE f USING fts4(body); INSERT INTO f VALUES('hello world');"
                   "CREATE VIRTUAL TABLE r USING rtree(id, x0, x1); INSERT INTO r VALUES(1, 0, 1);")

script("quotes.sql", QUOTES)
script("fts3-pointer.sql", "CREATE TABLE t(a); SELECT fts3_tokenizer('simple', x'4141414141414141');"
                           "CREATE VIRTUAL TABLE f USING fts3(a, tokenize=simple); INSERT INTO f VALUES('x');")
script("endless.sql", "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c;")
script("grow.sql", "CREATE TABLE grow AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                   "SELECT x, randomblob(1000) FROM c;")
script("attach.sql", "ATTACH 'other.db' AS o; CREATE TABLE o.x(a); VACUUM INTO 'out.db';")
script("extension.sql", "SELECT load_extension('/tmp/x.so'); CREATE TABLE t(a);")
script("temp.sql", "CREATE TABLE t(a); INSERT INTO t VALUES(1); CREATE TEMP TABLE t(b); CREATE TEMP VIEW v AS SELECT 1;")
script("latin1.sql", b"CREATE TABLE \"caf\xe9\"(\"n\xe4me\"); INSERT INTO \"caf\xe9\" VALUES('\xff\xfe');")
script("dates.sql", "CREATE TABLE d(x); INSERT INTO d VALUES('-99999999999-1-1'),('1--99999999999-1'),"
                    "('2005-1-99999999999'),('9:05'),('99999999999:1'),('05-1-3');")
script("mixed.sql", "CREATE TABLE m(v); INSERT INTO m VALUES(3),(12),(7.25),(8),(10.5),('10'),(NULL),('abc'),"
                    "(9223372036854775807),(9.2e18),(1e308*10);")
# Delimited text ("CSV:" then the file): quotes with line breaks, CR line ends, a BOM,
# tabs, Latin-1, ragged rows, repeated names, 64-bit edges, an unclosed quote.
script("csv-quoted.csv", b'CSV:name,"note, quoted",n,x,d,t\rAnn,"say ""hi""\nthere",1,1.5,'
                         b'2005-03-01,09:30\rBob,,NA,2e3,2005-03-02 10:00,\r,x,00501,-,,23:59:59\r'
                         b'1,2,3,4,5,6,7,8')
script("csv-tab-latin1.csv", b"CSV:\xef\xbb\xbfa\tb\tc\n1\t2\n\xe9t\xe9\t3\t4\n")
script("csv-pipe-ragged.csv", b'CSV:a|b|a|A|\n9223372036854775807|-9223372036854775808|'
                              b'9223372036854775808|1e999|\n"unclosed|1')
print("seeds:", len(os.listdir(out)))
