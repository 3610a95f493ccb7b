#!/usr/bin/gnuplot -c
# Plots the soak's memory samples (soak_bench --csv) as a PNG: resident
# memory (green) and live heap (blue), in MiB, over the game hours.
#
#   bench/soak/plot_memory.gp soak.csv docs/soak-memory.png
if (ARGC != 2) {
    print "usage: plot_memory.gp SOAK.csv OUT.png"
    exit status 2
}
set terminal pngcairo size 720,360 font "sans,9"
set output ARG2
set datafile separator ","
set key top left horizontal
set title "soak: memory over one day of play (MiB)" font "sans,12"
set xlabel "game hours"
set grid ytics lc rgb "#d7d7d7" lt 1
MiB = 1048576.0
stats ARG1 using "game_hours":(column("resident_bytes")/MiB) nooutput
# The whole MiB above the highest sample and one more, for the key.
set yrange [0:ceil(STATS_max_y) + 1]
set ytics 1
set xrange [0:STATS_max_x > 1 ? STATS_max_x : 1]
if (STATS_max_x > 8) { set xtics 4 }
# Columns by name: frame, game_hours, wall_seconds, resident_bytes, heap_bytes.
plot ARG1 using "game_hours":(column("resident_bytes")/MiB) with lines lw 2 lc rgb "#28963c" title "resident", \
     ARG1 using "game_hours":(column("heap_bytes")/MiB) with lines lw 2 lc rgb "#325ac8" title "heap in use"
