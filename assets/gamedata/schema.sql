-- Game-data tables of excel.sqlite. Table and column names bind the game's
-- record types (data/*Model.hpp) letter for letter; extra columns would be
-- ignored by the game, missing ones read as 0 or empty text.

create table "ItemModel"(
"id" integer primary key not null ,
"name" varchar ,
"icon" varchar ,
"lvup_id" varchar ,
"egg_left" integer ,
"stack_num" integer ,
"exp_supply" integer ,
"mood_supply" integer ,
"fly_speed" varchar ,
"fly_height" varchar ,
"fly_width" varchar );

create table "LevelModel"(
"id" integer primary key not null ,
"lvup_exp" integer ,
"form" integer ,
"lvup_dialogue" varchar ,
"tongue_range" integer ,
"feed_exp" integer ,
"feed_gold" integer ,
"feed_icon" varchar ,
"estimate" float );

create table "FormModel"(
"id" integer primary key not null ,
"des" varchar ,
"action" varchar ,
"eat_act" varchar ,
"scaling" float );

create table "RefreshModel"(
"id" integer primary key not null ,
"pet_lv" integer ,
"refresh_num" integer ,
"appear_chance" float ,
"appear_weight" varchar );

create table "VersionModel"(
"id" integer primary key not null ,
"num" integer );
