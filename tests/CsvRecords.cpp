// Prints the records the batch's reader takes from a file, as a JSON array of arrays of fields, so
// a script can compare them with what a CSV corpus says the file holds.
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Batch.h"
#include "cli/RecordReader.h"
#include "text/Escape.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: zentrovia_csv_records FILE\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    zentrovia::cli::RecordReader reader(in, -1, nullptr);
    std::string out = "[";
    std::vector<std::string> fields;
    std::string error;
    std::string_view record;
    long number = 0;
    bool first = true;
    for (;;) {
        const auto status = reader.Next(record, number);
        if (status == zentrovia::cli::RecordReader::Status::End) break;
        if (status != zentrovia::cli::RecordReader::Status::Line) {
            std::cerr << "line " << number << ": not read\n";
            return 1;
        }
        if (!zentrovia::cli::SplitJobLine(record, fields, error)) {
            std::cerr << "line " << number << ": " << error << "\n";
            return 1;
        }
        out += first ? "\n[" : ",\n[";
        first = false;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i > 0) out += ',';
            zentrovia::AppendJsonString(fields[i], out);
        }
        out += ']';
    }
    out += "\n]\n";
    std::cout << out;
    return 0;
}
