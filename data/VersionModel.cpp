/*
 * Builds the two-column mapping once, on first use, and returns the same object on every call.
 */
#include "data/VersionModel.hpp"

namespace fp {

const TableMapping<VersionModel>& VersionModel::Mapping() {
    static const TableMapping<VersionModel> mapping{"VersionModel",
                                                    {{"id", &VersionModel::id}, {"num", &VersionModel::num}}};
    return mapping;
}

}  // namespace fp
