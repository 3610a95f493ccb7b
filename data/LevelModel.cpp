/*
 * Gives a pet level its log text and its column mapping; the two are independent, and the text
 * shows only four of the nine mapped fields.
 */
#include "data/LevelModel.hpp"

#include <fmt/format.h>

namespace fp {

// Level 3 with lvup_exp 120, form 2 and dialogue Hi gives "[Level: id=3, lvup_exp=120,  form=2,
// lvup_dialogue=Hi]". The dialogue goes in unescaped, so a line break in it also breaks the log
// line.
std::string LevelModel::ToString() const {
    // The two spaces before "form" are on purpose: log readers match this text (see CONTRIBUTING.md)
    return fmt::format("[Level: id={0}, lvup_exp={1},  form={2}, lvup_dialogue={3}]", id, lvup_exp, form,
                       lvup_dialogue);
}

const TableMapping<LevelModel>& LevelModel::Mapping() {
    static const TableMapping<LevelModel> mapping{"LevelModel",
                                                  {{"id", &LevelModel::id},
                                                   {"lvup_exp", &LevelModel::lvup_exp},
                                                   {"form", &LevelModel::form},
                                                   {"lvup_dialogue", &LevelModel::lvup_dialogue},
                                                   {"tongue_range", &LevelModel::tongue_range},
                                                   {"feed_exp", &LevelModel::feed_exp},
                                                   {"feed_gold", &LevelModel::feed_gold},
                                                   {"feed_icon", &LevelModel::feed_icon},
                                                   {"estimate", &LevelModel::estimate}}};
    return mapping;
}

}  // namespace fp
