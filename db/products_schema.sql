-- The update database shipped with a new catalogue: flat, one row per article.
CREATE TABLE Item (
  ItemID         INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductCode    TEXT,
  Price          REAL,
  PackedNumber   INTEGER,
  "Article&Size" TEXT,
  PRONTOCode     TEXT,
  PRONTOGroup    TEXT,
  SortOrder      INTEGER,
  ProductName    TEXT,
  Category       TEXT,
  PackedForm     TEXT,
  ProductID      INTEGER
);
CREATE INDEX ItemProductCode ON Item(ProductCode);

CREATE TABLE Product (
  ProductID   INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductName TEXT,
  Category    TEXT
);

CREATE TABLE Settings (
  PricesUpdatedOn TEXT
);
