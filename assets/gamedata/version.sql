-- The data version. An installed file of version 9 or higher is kept as it
-- is at every start (a newer package does not replace it); 8 or lower is
-- replaced by the packaged file.
insert into "VersionModel" values (1, 9);
