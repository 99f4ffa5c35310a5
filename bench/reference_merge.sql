-- Set-based reference merge of an update database into a price list, for timing the updater.
--
-- Run by the sqlcipher shell on the price list (main) after the caller has given the key, attached
-- the update database as `upd` and filled the temporary table OfficeValues (Address, Telephone,
-- Fax, Email) with the Melbourne office's details. Everything happens in one transaction, as in
-- the updater. The engine's built-in round() is used for the prices: it rounds exact half cents
-- away from zero where the updater goes to the even cent, so prices may differ by one cent.

BEGIN IMMEDIATE;

-- Categories and product names the price list does not have yet.
INSERT INTO main.Category (Category)
  SELECT DISTINCT u.Category FROM upd.Item u
  WHERE u.Category IS NOT NULL AND u.Category <> ''
    AND NOT EXISTS (SELECT 1 FROM main.Category c WHERE c.Category = u.Category)
  ORDER BY u.Category;

INSERT INTO main.Product (CategoryID, ProductName)
  SELECT (SELECT min(c.CategoryID) FROM main.Category c WHERE c.Category = n.Category), n.ProductName
  FROM (SELECT DISTINCT Category, ProductName FROM upd.Item
        WHERE Category IS NOT NULL AND Category <> '' AND ProductName IS NOT NULL AND ProductName <> '') n
  WHERE NOT EXISTS (SELECT 1 FROM main.Product p JOIN main.Category c ON c.CategoryID = p.CategoryID
                    WHERE p.ProductName = n.ProductName AND c.Category = n.Category)
  ORDER BY n.Category, n.ProductName;

-- Obsolete catalogue items, with their saved-order lines and favourites.
CREATE TEMP TABLE UpdCodes (ProductCode TEXT PRIMARY KEY) WITHOUT ROWID;
INSERT OR IGNORE INTO UpdCodes SELECT ProductCode FROM upd.Item WHERE ProductCode IS NOT NULL;

CREATE TEMP TABLE Obsolete (ItemID INTEGER PRIMARY KEY);
INSERT INTO Obsolete
  SELECT ItemID FROM main.Item
  WHERE IFNULL(UserDefined, 0) = 0 AND ProductCode IS NOT NULL
    AND NOT EXISTS (SELECT 1 FROM UpdCodes x WHERE x.ProductCode = Item.ProductCode);

DELETE FROM main.OrderRecord WHERE ItemID IN (SELECT ItemID FROM Obsolete);
DELETE FROM main.Favourites WHERE ItemID IN (SELECT ItemID FROM Obsolete);
DELETE FROM main.Item WHERE ItemID IN (SELECT ItemID FROM Obsolete);

-- The last update row of each code, with its product name's key.
CREATE TEMP TABLE Upd (
  ProductCode  TEXT PRIMARY KEY,
  Price        REAL,
  PackedNumber INTEGER,
  Article      TEXT,
  PackedForm   TEXT,
  ProntoCode   TEXT,
  ProductGroup TEXT,
  SortOrder    INTEGER,
  ProductID    INTEGER,
  Seq          INTEGER
);
INSERT INTO Upd
  SELECT IFNULL(u.ProductCode, ''), IFNULL(u.Price, 0), CAST(IFNULL(u.PackedNumber, 0) AS INTEGER),
         IFNULL(u."Article&Size", ''), IFNULL(u.PackedForm, ''), NULLIF(u.PRONTOCode, ''),
         IFNULL(u.PRONTOGroup, ''), IFNULL(u.SortOrder, 0),
         (SELECT min(p.ProductID) FROM main.Product p JOIN main.Category c ON c.CategoryID = p.CategoryID
          WHERE p.ProductName = u.ProductName AND c.Category = u.Category),
         u.ItemID
  FROM upd.Item u
  WHERE u.ItemID IN (SELECT max(ItemID) FROM upd.Item GROUP BY IFNULL(ProductCode, ''));

-- Items the price list has: the manufacturer's data, the customer's percentages stay.
UPDATE main.Item SET
  Price          = (SELECT x.Price FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  PackedNumber   = (SELECT x.PackedNumber FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  "Article&Size" = (SELECT x.Article FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  PackedForm     = (SELECT x.PackedForm FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  SortOrder      = (SELECT x.SortOrder FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  ProductID      = IFNULL((SELECT x.ProductID FROM Upd x WHERE x.ProductCode = Item.ProductCode), ProductID),
  ProductGroup   = (SELECT x.ProductGroup FROM Upd x WHERE x.ProductCode = Item.ProductCode),
  ProntoCode     = IFNULL((SELECT x.ProntoCode FROM Upd x WHERE x.ProductCode = Item.ProductCode), ProntoCode)
WHERE ProductCode IN (SELECT ProductCode FROM Upd);

-- New items take the percentages of the oldest item of their product group.
INSERT INTO main.Item (ProductCode, "Article&Size", PackedNumber, Price, ProductID, PackedForm, ProductGroup,
                       Repeated, ProntoCode, SortOrder, CostPercent, Retail1Percent, Retail2Percent,
                       Retail3Percent, Retail4Percent, Retail5Percent)
  SELECT n.ProductCode, n.Article, n.PackedNumber, n.Price, IFNULL(n.ProductID, 0), n.PackedForm, n.ProductGroup,
         0, n.ProntoCode, n.SortOrder,
         IFNULL((SELECT g.CostPercent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0),
         IFNULL((SELECT g.Retail1Percent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0),
         IFNULL((SELECT g.Retail2Percent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0),
         IFNULL((SELECT g.Retail3Percent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0),
         IFNULL((SELECT g.Retail4Percent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0),
         IFNULL((SELECT g.Retail5Percent FROM main.Item g WHERE n.ProductGroup <> '' AND g.ProductGroup = n.ProductGroup ORDER BY g.ItemID LIMIT 1), 0)
  FROM Upd n
  WHERE NOT EXISTS (SELECT 1 FROM main.Item i WHERE i.ProductCode = n.ProductCode)
  ORDER BY n.Seq;

-- Product names no item refers to any more.
DELETE FROM main.Product WHERE ProductID IN (
  SELECT p.ProductID FROM main.Category c JOIN main.Product p ON p.CategoryID = c.CategoryID
  WHERE NOT EXISTS (SELECT 1 FROM main.Item i WHERE i.ProductID = p.ProductID));

-- Every cost and retail price from its percentage.
UPDATE main.Item SET CostPrice = round(((Price * (100 - CostPercent)) / 100), 2);
UPDATE main.Item SET
  Retail1Price = round(((CostPrice * (100 + Retail1Percent)) / 100), 2),
  Retail2Price = round(((CostPrice * (100 + Retail2Percent)) / 100), 2),
  Retail3Price = round(((CostPrice * (100 + Retail3Percent)) / 100), 2),
  Retail4Price = round(((CostPrice * (100 + Retail4Percent)) / 100), 2),
  Retail5Price = round(((CostPrice * (100 + Retail5Percent)) / 100), 2);

-- The Melbourne and Perth offices, and the date of the new prices.
UPDATE main.KorvoOffice SET
  Address   = (SELECT Address FROM OfficeValues),
  Telephone = (SELECT Telephone FROM OfficeValues),
  Fax       = (SELECT Fax FROM OfficeValues),
  Email     = (SELECT Email FROM OfficeValues)
WHERE Office IN ('Melbourne', 'Perth');

UPDATE main.Settings SET PricesUpdatedOn =
  (SELECT strftime('%Y-%m-%d %H:%M:%S', PricesUpdatedOn) FROM upd.Settings LIMIT 1);

COMMIT;
