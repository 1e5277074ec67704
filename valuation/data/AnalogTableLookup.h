#pragma once
// The analog's tables by P/S as the valuation reads them: the volume and
// price lookups and the shape fit for the current potential analog, over the
// reference module's already opened datasets V_TABLE_TYPE1/2, P_TABLE_TYPE1/2
// and GOLDEN_SQUAD. Each operation restricts those datasets to the analog
// with a client-side range and lifts the ranges before it answers (also when
// it fails), so the tables are never left restricted; nothing is asked of
// the server. The arithmetic is the valuation rules' (analog_tables.h).

#include "platform/dataset/Dataset.h"
#include "valuation/rules/analog_tables.h"

namespace valuation {

class AnalogTableLookup {
public:
    struct Tables {
        dataset::Dataset* volume13 = nullptr; // V_TABLE_TYPE1
        dataset::Dataset* volume16 = nullptr; // V_TABLE_TYPE2
        dataset::Dataset* price13 = nullptr;  // P_TABLE_TYPE1
        dataset::Dataset* price16 = nullptr;  // P_TABLE_TYPE2
        dataset::Dataset* golden = nullptr;   // GOLDEN_SQUAD
    };

    // The potential analogs (Obj_Params_DSet): its current row is the analog.
    AnalogTableLookup(dataset::Dataset& potentialAnalogs, Tables tables);

    void SetRangeToCalculate();
    void CancelRangeToCalculate();

    // The analog's volume at (P/S, storey height); writes SECTOR_NUMBER of
    // the current potential analog (0 unless a 16-column table gives one).
    double LookupVolumeTable(int tableKind, double ps, double storeyHeight);
    double LookupPriceTable(int tableKind, double ps, double storeyHeight);
    // Moves (ps, storeyHeight) onto the analog's iso-volume line nearest to
    // them, for the analog's T_TYPE 1 or 2; otherwise nothing changes.
    void FitToVolume(double& ps, double& storeyHeight, double letterVolume);

    static double Interpolate(double x0, double y0, double x1, double y1, double x)
    {
        return valuation::Interpolate(x0, y0, x1, y1, x);
    }
    static double InverseInterpolate(double x0, double y0, double x1, double y1, double y)
    {
        return valuation::InverseInterpolate(x0, y0, x1, y1, y);
    }

    // The analog's table of one dataset, header first, by ascending TITLE
    // (the dataset must be restricted to the analog).
    static AnalogTable readTable(const dataset::Dataset& table, int columns);

private:
    class RangeScope;
    dataset::Dataset* volumeDataset(int columns) const;
    dataset::Dataset* priceDataset(int columns) const;
    void writeSector(int sector);

    dataset::Dataset& analogs_;
    Tables tables_;
};

} // namespace valuation
