// Writes one line per durable save of the player file to a stream, flushed
// at once, so that a process watching the game (the crash test) holds a
// record of every save that returned before the game died:
//   saved OwnedPetModel {"id":1,"sn":"456","level":3,...}
// The row is read back from the file after the save, keys as its columns
// (RecordJson). Installed while the object lives; one at a time.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace fp {

class SaveReport {
public:
    explicit SaveReport(std::ostream& out);
    ~SaveReport();
    SaveReport(const SaveReport&) = delete;
    SaveReport& operator=(const SaveReport&) = delete;

    // The line for a row of the player file, without the line break; empty
    // for a table the game does not save or a row that is gone.
    static std::string Line(std::string_view table, int id);

private:
    std::ostream& out_;
};

}  // namespace fp
