-- Insects. Flight lists are JSON arrays in virtual-screen units (1920 =
-- the screen height; the frog sits near the bottom edge):
--   fly_height: [low, high] above the screen's bottom edge;
--   fly_width:  [near, far] distance to the left of the line x = 4.62 world;
--   fly_speed:  [slow, fast] units per second.
-- Each kind has its own band and pace, from the slow, low firefly to the
-- fast dragonfly high up; tongue_range (levels) decides which a frog can
-- reach. stack_num: most of the kind in one cage row.
-- columns: id, name, icon, lvup_id, egg_left, stack_num, exp_supply, mood_supply, fly_speed, fly_height, fly_width
insert into "ItemModel" values
(1, '蚊子',   'mosquito',  '', 0, 10, 6,  1, '[120,200]', '[700,1150]',  '[100,900]'),
(2, '苍蝇',   'fly',       '', 0, 10, 8,  1, '[200,320]', '[800,1300]',  '[200,1100]'),
(3, '飞蛾',   'moth',      '', 0, 8,  12, 1, '[90,160]',  '[1000,1450]', '[150,800]'),
(4, '蜜蜂',   'bee',       '', 0, 6,  15, 1, '[260,380]', '[1150,1600]', '[300,1300]'),
(5, '蜻蜓',   'dragonfly', '', 0, 5,  25, 2, '[380,560]', '[1350,1800]', '[250,1500]'),
(6, '萤火虫', 'firefly',   '', 0, 3,  40, 3, '[60,110]',  '[560,900]',   '[150,700]');
