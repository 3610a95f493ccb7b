-- Forms: 1 to 4 are the tadpole stages (levels 1 to 4), 5 to 12 the frog
-- forms. A frog form unlocks tap actions: 7 jump, 8 first crawl, 9 win,
-- 10 second crawl, 12 third crawl. scaling is the pet's scale against
-- artwork drawn at the size of the grown frog.
-- columns: id, des, action, eat_act, scaling
insert into "FormModel" values
(1,  '刚孵出的小蝌蚪',       '游泳',                       '小口吞食', 0.45),
(2,  '尾巴有力的蝌蚪',       '游泳',                       '小口吞食', 0.50),
(3,  '长出后腿的蝌蚪',       '游泳',                       '大口吞食', 0.55),
(4,  '长出前腿的蝌蚪',       '游泳',                       '大口吞食', 0.60),
(5,  '刚上岸的小青蛙',       '游泳',                       '伸舌捕食', 0.65),
(6,  '精神的小青蛙',         '游泳',                       '伸舌捕食', 0.70),
(7,  '会跳的青蛙',           '游泳、跳跃',                 '伸舌捕食', 0.75),
(8,  '会爬的青蛙',           '游泳、跳跃、爬行',           '伸舌捕食', 0.80),
(9,  '神气的青蛙',           '游泳、跳跃、爬行、欢呼',     '伸舌捕食', 0.85),
(10, '矫健的青蛙',           '游泳、跳跃、爬行、欢呼',     '伸舌捕食', 0.90),
(11, '强壮的大青蛙',         '游泳、跳跃、爬行、欢呼',     '伸舌捕食', 0.95),
(12, '池塘之王',             '游泳、跳跃、爬行、欢呼',     '伸舌捕食', 1.00);
