-- Levels: 1 to 4 tadpole, 5 to 25 frog; level 25 is the last (lvup_exp 0).
-- lvup_exp (the last level aside), feed_gold and tongue_range never fall
-- from one level to the next. Feeding alone takes 22 feedings (220 coins)
-- from adoption to level 5 and 264 feedings to level 25; caught insects
-- shorten the way. tongue_range is in virtual-screen units (1920 = the
-- screen height); tadpoles have no tongue. estimate: feedings the level
-- takes (lvup_exp / feed_exp), carried for the designers.
-- columns: id, lvup_exp, form, lvup_dialogue, tongue_range, feed_exp, feed_gold, feed_icon, estimate
insert into "LevelModel" values
(1,  30,  1,  '咕噜咕噜，我是一只小蝌蚪！',           0,    10, 10, 'feed_tadpole', 3.0),
(2,  60,  2,  '尾巴越来越有劲啦！',                   0,    12, 10, 'feed_tadpole', 5.0),
(3,  90,  3,  '咦，我长出后腿了！',                   0,    15, 10, 'feed_tadpole', 6.0),
(4,  120, 4,  '前腿也冒出来啦，快要变成青蛙了！',     0,    15, 10, 'feed_tadpole', 8.0),
(5,  160, 5,  '呱！我变成小青蛙啦，快放虫子来！',     600,  20, 15, 'feed_frog',    8.0),
(6,  180, 5,  '我的舌头又长了一点！',                 640,  20, 15, 'feed_frog',    9.0),
(7,  200, 6,  '看我绿油油的新皮肤！',                 680,  22, 15, 'feed_frog',    9.1),
(8,  220, 6,  '肚子饿得咕咕叫，再来一只虫子吧！',     720,  22, 20, 'feed_frog',    10.0),
(9,  240, 7,  '我学会跳跃啦，蹦蹦蹦！',               760,  24, 20, 'feed_frog',    10.0),
(10, 260, 7,  '跳得更高了，你看见了吗？',             800,  24, 20, 'feed_frog',    10.8),
(11, 280, 8,  '我会慢慢爬行了，嘿咻嘿咻！',           840,  26, 25, 'feed_frog',    10.8),
(12, 300, 8,  '爬过荷叶，一点也不累！',               880,  26, 25, 'feed_frog',    11.5),
(13, 320, 9,  '耶！我学会欢呼啦！',                   920,  28, 25, 'feed_frog',    11.4),
(14, 340, 9,  '今天也是开心的一天！',                 960,  28, 30, 'feed_frog',    12.1),
(15, 360, 10, '换个姿势爬一爬，是不是很帅？',         1000, 30, 30, 'feed_frog',    12.0),
(16, 380, 10, '高处的飞蛾也抓得到了！',               1040, 30, 30, 'feed_frog',    12.7),
(17, 400, 10, '谢谢你每天来喂我！',                   1080, 30, 35, 'feed_frog',    13.3),
(18, 420, 11, '我长成大青蛙啦！',                     1120, 32, 35, 'feed_frog',    13.1),
(19, 440, 11, '蜜蜂飞得再快，也逃不过我的舌头！',     1160, 32, 35, 'feed_frog',    13.8),
(20, 460, 11, '呱呱呱，池塘里数我嗓门大！',           1200, 32, 40, 'feed_frog',    14.4),
(21, 480, 11, '我能看到池塘的另一边了！',             1240, 34, 40, 'feed_frog',    14.1),
(22, 500, 12, '新的爬行本领，看好咯！',               1280, 34, 45, 'feed_frog',    14.7),
(23, 520, 12, '蜻蜓也别想逃出我的手掌心！',           1320, 34, 45, 'feed_frog',    15.3),
(24, 540, 12, '再长大一点，我就是池塘之王啦！',       1360, 36, 50, 'feed_frog',    15.0),
(25, 0,   12, '我是池塘之王！谢谢你一路的照顾！',     1400, 36, 50, 'feed_frog',    0.0);
