/*
 * Ties the pet's fields to the columns through which its row is created, saved, compared and read
 * back.
 */
#include "data/OwnedPetModel.hpp"

namespace fp {

const TableMapping<OwnedPetModel>& OwnedPetModel::Mapping() {
    // Built on the first call and shared afterwards. The names are those in the file: under a
    // changed name CreateTable would add a new column, and values stored under the old one would
    // no longer be read.
    static const TableMapping<OwnedPetModel> mapping{"OwnedPetModel",
                                                     {{"id", &OwnedPetModel::id},
                                                      {"sn", &OwnedPetModel::sn},
                                                      {"level", &OwnedPetModel::level},
                                                      {"exp", &OwnedPetModel::exp},
                                                      {"mood", &OwnedPetModel::mood},
                                                      {"totalExp", &OwnedPetModel::totalExp},
                                                      {"status", &OwnedPetModel::status},
                                                      {"feedDatetime", &OwnedPetModel::feedDatetime},
                                                      {"moodDatetime", &OwnedPetModel::moodDatetime}}};
    return mapping;
}

}  // namespace fp
