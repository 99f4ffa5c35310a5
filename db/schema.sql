-- The price-list database, schema version 25.
-- Keys are AUTOINCREMENT so a deleted row's key is never handed out again.
-- Yes/no columns hold 1 (yes) or 0 (no); dates are text "YYYY-MM-DD HH:MM:SS".
-- Money and percentages are REAL.

CREATE TABLE Category (
  CategoryID INTEGER PRIMARY KEY AUTOINCREMENT,
  Category   TEXT
);

CREATE TABLE Product (
  ProductID   INTEGER PRIMARY KEY AUTOINCREMENT,
  CategoryID  INTEGER,
  ProductName TEXT
);
CREATE INDEX ProductCategory ON Product(CategoryID);
CREATE INDEX ProductNameIndex ON Product(ProductName);

CREATE TABLE Item (
  ItemID          INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductID       INTEGER,
  "Article&Size"  TEXT,
  ProductCode     TEXT,
  PackedNumber    INTEGER,
  PackedForm      TEXT,
  IDNumber        TEXT,
  Price           REAL DEFAULT 0,
  CostPrice       REAL DEFAULT 0,
  Retail1Price    REAL DEFAULT 0,
  Retail2Price    REAL DEFAULT 0,
  Retail3Price    REAL DEFAULT 0,
  Retail4Price    REAL DEFAULT 0,
  Retail5Price    REAL DEFAULT 0,
  CostPercent     REAL DEFAULT 0,
  Retail1Percent  REAL DEFAULT 0,
  Retail2Percent  REAL DEFAULT 0,
  Retail3Percent  REAL DEFAULT 0,
  Retail4Percent  REAL DEFAULT 0,
  Retail5Percent  REAL DEFAULT 0,
  NoReqd          INTEGER DEFAULT 0,
  Repeated        INTEGER DEFAULT 0,
  UserDefined     INTEGER DEFAULT 0,
  StockOnHand     INTEGER DEFAULT 0,
  MinimumStock    INTEGER DEFAULT 0,
  ShowPrice       INTEGER DEFAULT 1,
  ProductGroup    TEXT,
  ProntoCode      TEXT,
  SortOrder       INTEGER DEFAULT 0
);
CREATE INDEX ItemProduct ON Item(ProductID);
CREATE INDEX ItemProductCode ON Item(ProductCode);
CREATE INDEX ItemIDNumber ON Item(IDNumber);
CREATE INDEX ItemProductGroup ON Item(ProductGroup);

CREATE TABLE Favourites (
  ProductID INTEGER,
  ItemID    INTEGER
);
CREATE INDEX FavouritesItem ON Favourites(ItemID);

CREATE TABLE "Order" (
  OrderID      INTEGER PRIMARY KEY AUTOINCREMENT,
  OrderNo      TEXT,
  OrderDate    TEXT,
  LastModified TEXT,
  Printed      INTEGER DEFAULT 0,
  Emailed      INTEGER DEFAULT 0,
  ToPDF        INTEGER DEFAULT 0,
  Comments     TEXT
);

CREATE TABLE OrderRecord (
  OrderID INTEGER,
  ItemID  INTEGER,
  NoReq   INTEGER
);
CREATE INDEX OrderRecordOrder ON OrderRecord(OrderID);
CREATE INDEX OrderRecordItem ON OrderRecord(ItemID);

CREATE TABLE OrderDetails (
  InvoiceTo      TEXT,
  DeliverTo      TEXT,
  DelTel         TEXT,
  DelFax         TEXT,
  DelPostCode    TEXT,
  OrderedBy      TEXT,
  Company        TEXT,
  Telephone      TEXT,
  NearestOffice  TEXT,
  MarginTop      REAL DEFAULT 0,
  MarginLeft     REAL DEFAULT 0,
  CompanyDetails INTEGER DEFAULT 0,
  CompanyLogo    INTEGER DEFAULT 0,
  ShowPrices     INTEGER DEFAULT 0,
  ShowDiscounts  INTEGER DEFAULT 0
);

CREATE TABLE DeliveryAddresses (
  ID           INTEGER PRIMARY KEY AUTOINCREMENT,
  DeliveryAddr TEXT,
  Telephone    TEXT,
  Fax          TEXT,
  PostCode     TEXT
);

CREATE TABLE KorvoOffice (
  Office    TEXT,
  Address   TEXT,
  Telephone TEXT,
  Fax       TEXT,
  Email     TEXT
);

CREATE TABLE Company (
  Name          TEXT,
  Code          TEXT,
  WarehouseCode TEXT,
  Address       TEXT,
  Telephone     TEXT,
  Fax           TEXT,
  Email         TEXT,
  Logo          TEXT,
  ABN           TEXT
);

CREATE TABLE AlternativeName (
  ProductName     TEXT,
  AlternativeName TEXT
);

CREATE TABLE Settings (
  IDVisible        INTEGER DEFAULT 0,
  ListBoxVisible   INTEGER DEFAULT 0,
  PricesBasis      INTEGER DEFAULT 0,
  TradePrices      INTEGER DEFAULT 0,
  RetailPrices     INTEGER DEFAULT 0,
  RowHeightSmall   INTEGER DEFAULT 0,
  SortBy           INTEGER DEFAULT 1,
  Heading1         TEXT,
  Heading2         TEXT,
  Heading3         TEXT,
  Heading4         TEXT,
  Heading5         TEXT,
  Heading6         TEXT,
  Heading7         TEXT,
  GridColor0       INTEGER,
  GridColor1       INTEGER,
  GridColor2       INTEGER,
  GridColor3       INTEGER,
  GridColor4       INTEGER,
  GridColor5       INTEGER,
  GridColor6       INTEGER,
  GridColor7       INTEGER,
  GridColor8       INTEGER,
  GridColor9       INTEGER,
  TableFont        TEXT,
  HeaderFont       TEXT,
  Password         TEXT,
  PricesUpdatedOn  TEXT,
  SMTPServer       TEXT,
  Sender           TEXT,
  SenderName       TEXT,
  SalesEmail       TEXT,
  sSMTPUser        TEXT,
  sSMTPPassword    TEXT,
  bESMTPType       INTEGER DEFAULT 0,
  ShowStartupPrices INTEGER DEFAULT 0,
  ShowStockOnHand   INTEGER DEFAULT 0,
  ShowMinStock      INTEGER DEFAULT 0,
  ShowStockDiff     INTEGER DEFAULT 0,
  ShowStockWarnings INTEGER DEFAULT 0,
  ShowProductCategory       INTEGER DEFAULT 1,
  ShowProductName           INTEGER DEFAULT 1,
  ShowProductArticleAndSize INTEGER DEFAULT 1,
  ShowProductCode           INTEGER DEFAULT 1,
  ShowProductPackedNumber   INTEGER DEFAULT 1,
  ShowProductPackedForm     INTEGER DEFAULT 1
);

CREATE TABLE DbInfo (
  Version INTEGER
);
