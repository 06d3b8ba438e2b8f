// Reference side of the layout benchmark: d3-hierarchy's treemaps in Node.js
// over the same weights as layout_bench (same seeded generator, same sort).
//
// Usage: node d3_compare.js <folder holding node_modules/d3-hierarchy>
//
// layout_bench starts this process once and drives it over stdin/stdout, one
// request line and one answer line at a time, so that its own rounds and
// this side's take turns in one run while both processes stay warm:
//   version                        -> "d3-hierarchy <version>, node <version>"
//   prepare <tiling> <groups> <leaves>
//                                  -> "ok": builds the tree, lays it out once
//   layout                         -> ms of one layout call on that tree
//   total                          -> ms of building, sorting and laying out
//                                     a fresh tree
//   aspect                         -> "<mean> <worst> <count>" of the leaves
// Tilings: squarified (ratio 1), sliceanddice. Times are wall-clock.
'use strict';

const path = require('path');
const readline = require('readline');
const folder = path.resolve(process.argv[2] || '.');
const d3 = require(path.join(folder, 'node_modules', 'd3-hierarchy'));

const WIDTH = 1280, HEIGHT = 1024, SEED = 20261216;

// mulberry32, written the same way in layout_bench.cpp.
function generator(seed) {
    let a = seed | 0;
    return function () {
        a = (a + 0x6D2B79F5) | 0;
        let t = Math.imul(a ^ (a >>> 15), 1 | a);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return (t ^ (t >>> 14)) >>> 0;
    };
}

// Leaf weights 1..1000, group after group.
function makeWeights(groups, leaves) {
    const next = generator(SEED);
    const data = new Array(groups);
    for (let g = 0; g < groups; ++g) {
        const row = new Array(leaves);
        for (let l = 0; l < leaves; ++l) row[l] = 1 + (next() % 1000);
        data[g] = row;
    }
    return data;
}

const isGroup = (d) => Array.isArray(d);

function build(data) {
    return d3.hierarchy(data, (d) => (isGroup(d) ? d : null))
        .sum((d) => (isGroup(d) ? 0 : d))
        .sort((a, b) => b.value - a.value);
}

function ms(start) { return Number(process.hrtime.bigint() - start) / 1e6; }

function aspect(root) {
    let sum = 0, count = 0, worst = 0;
    for (const leaf of root.leaves()) {
        const w = leaf.x1 - leaf.x0, h = leaf.y1 - leaf.y0;
        if (!(w > 0 && h > 0)) continue;
        const r = Math.max(w / h, h / w);
        sum += r;
        ++count;
        if (r > worst) worst = r;
    }
    return { mean: count ? sum / count : 0, worst, count };
}

const tilings = {
    squarified: d3.treemapSquarify.ratio(1),
    sliceanddice: d3.treemapSliceDice,
};

let current = null; // { data, root, treemap }

function answer(words) {
    switch (words[0]) {
    case 'version': {
        const version = require(path.join(folder, 'node_modules', 'd3-hierarchy', 'package.json')).version;
        return `d3-hierarchy ${version}, node ${process.version}`;
    }
    case 'prepare': {
        const tile = tilings[words[1]];
        const groups = Number(words[2]), leaves = Number(words[3]);
        if (!tile || !(groups > 0) || !(leaves > 0)) return 'error: bad prepare request';
        current = null; // let the previous tree go before building the next
        const data = makeWeights(groups, leaves);
        const treemap = d3.treemap().size([WIDTH, HEIGHT]).tile(tile);
        const root = build(data);
        treemap(root); // warm-up
        current = { data, root, treemap };
        return 'ok';
    }
    case 'layout': {
        if (!current) return 'error: nothing prepared';
        const start = process.hrtime.bigint();
        current.treemap(current.root);
        return ms(start).toFixed(4);
    }
    case 'total': {
        if (!current) return 'error: nothing prepared';
        const start = process.hrtime.bigint();
        current.treemap(build(current.data));
        return ms(start).toFixed(4);
    }
    case 'aspect': {
        if (!current) return 'error: nothing prepared';
        const a = aspect(current.root);
        return `${a.mean.toFixed(6)} ${a.worst.toFixed(4)} ${a.count}`;
    }
    default:
        return `error: unknown request "${words.join(' ')}"`;
    }
}

const lines = readline.createInterface({ input: process.stdin, terminal: false });
lines.on('line', (line) => {
    const words = line.trim().split(/\s+/);
    if (words[0] === 'quit') {
        lines.close();
        return;
    }
    process.stdout.write(answer(words) + '\n');
});
