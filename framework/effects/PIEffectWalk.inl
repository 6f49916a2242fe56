// The plain and moving walk, PIEffect::DrawSimpleRecords, included twice by PIEffectDraw.cpp: once as it stands and,
// on processors of the x86 family, once more as DrawSimpleRecordsAvx, compiled for AVX, which writes each vertex of
// the batch in one store. PI_WALK_NAME names the function and PI_WALK_AVX is 1 for the AVX form. Both forms make the
// same operations in the same order, so they give the same bits.

template <bool kMoves, bool kBatched, bool kKicks>
void PIEffect::PI_WALK_NAME(Graphics& g, PILayer& layer, PIEmitter& emitter, PIParticleGroup& group,
                            const PIGroupDrawSetup& setup) {
    static_assert(offsetof(PIParticle, mParticleType) == 64 && offsetof(PIParticle, mDrawn) == 128,
                  "the walk writes the record's first line and reads its second");
    // Every record of a group has the group's emitter type, whose per-update values DrawLayer has just written.
    const PIEmitterType& t = *group.mHead->mEmitterType;
    const float ups = setup.ups;
    constexpr bool kicks = kMoves && kKicks;
    const float layerX = layer.mPosition.x;
    const float layerY = layer.mPosition.y;
    const float layerAngle = layer.mAngle;
    const uint32_t tintColor = emitter.mTintPacked;
    const float tint = setup.tint;
    const bool tinting = tint != 0.0f;
    const bool rotated = mRotated;
    const PIMatrix x = setup.x;
    const bool scales = x.a != 1.0f || x.d != 1.0f;
    // The walk keeps the batch's and the kick table's cursors in registers: the records it writes could otherwise
    // be their storage, as far as the compiler knows, and every store would reload them.
    TriangleBatch& batch = PIEffectBatch;
    int32_t count = batch.mCount;
    PIRandomPairTable& pairs = PIRandomPairs;
    int32_t cursor = pairs.mCursor;
    PIStepRows stepRows;
    PIParticleType* lastType = nullptr;
    const PIOverLifeTable::Row* rows = nullptr;
    const PIStepRow* steps = nullptr;
    const PITextureCel* cels = nullptr;
    int32_t celCount = 0;
    int32_t mode = 0;
    const PITextureCel* halvesCel = &kNoCel;
    PICelHalves halves(kNoCel);
    bool blendKnown = false;
    int32_t blendAge = 0;
    uint32_t finishedUnknown = 1;  // not 0 until the first record's colour is finished
    uint32_t finishedFrom = 0;
    int32_t finishedVisibility = 0;
    uint32_t finished = 0;
    bool finishedShown = false;
    uint32_t blendColor = 0;
    float fx = 0.0f;
    float fy = 0.0f;
#if defined(__SSE2__)
    // Without a turn of the layer or the draw transform, a record's matrix is made two and four values at a time.
    static_assert(offsetof(PIMatrix, b) == 4 && offsetof(PIMatrix, c) == 8 && offsetof(PIMatrix, d) == 12 &&
                  offsetof(PIMatrix, ty) == offsetof(PIMatrix, tx) + 4);
    static_assert(offsetof(PIParticle, mSizeY) == offsetof(PIParticle, mSizeX) + 4);
    static_assert(offsetof(PITextureCel, mHeightRatio) == offsetof(PITextureCel, mWidthRatio) + 4 &&
                  offsetof(PITextureCel, mPivotOffsetY) == offsetof(PITextureCel, mPivotOffsetX) + 4);
    static_assert(offsetof(PIOverLifeTable::Row, mSizeY) == offsetof(PIOverLifeTable::Row, mSizeX) + 4);
    const bool pairwise = !rotated && layerAngle == 0.0f;
    const __m128 layerXY = _mm_setr_ps(layerX, layerY, 0.0f, 0.0f);
    const __m128 scaleXY = _mm_setr_ps(x.a, x.d, x.a, x.d);
    __m128 sizes = _mm_setzero_ps();
    const PITextureCel* quadCel = nullptr;  // the cel of the batch's last quad in this walk
    PICelHalves coloured(kNoCel);           // the halves of quadCel with the finished colour in, while colouredKnown
    bool colouredKnown = false;
#if PI_WALK_AVX
    PICelVertices colouredVertices;  // coloured as whole vertices, the place left for each quad's own
#endif
#endif
    for (PIParticle* next = group.mHead; next != nullptr;) {
        PIParticle& r = *next;
        next = r.mNext;
        PIParticleType* p = r.mParticleType;
        if (p == nullptr) continue;
        if (p != lastType) {
            lastType = p;
            rows = p->mOverLife->mRows.data();
            if constexpr (kMoves) steps = stepRows.For(t, p, ups);
            cels = p->mCels.data();
            celCount = static_cast<int32_t>(p->mCels.size());
            mode = p->mDrawMode;
            blendKnown = false;
            blendAge = 0;  // no moved record is 0 old: it has died
#if defined(__SSE2__)
            quadCel = nullptr;  // the mode may differ
#endif
        }
        const PISpawnState& s = *r.mSpawnState;
        // The moved place and turn stay in registers for the matrix: read back from the record, a value just stored
        // would wait for the store.
        TPoint<float> position = r.mPosition;
        float rotation = r.mRotation;
        if constexpr (kMoves) {
            // The step the update left to this draw: fast path 3.
            r.mAge = static_cast<int32_t>(static_cast<uint32_t>(r.mAge) + static_cast<uint32_t>(r.mAgeStep));
            if (r.mAge <= 0) {
                KillParticle(&r, group);
                continue;
            }
            const PIStepRow& row = steps[static_cast<uint32_t>(r.mAge) >> kRowShift];  // the age is above 0 here
            // Kept in registers until the step is done: a store of one half read back as a pair stalls.
            TPoint<float> velocity = r.mVelocity;
            if constexpr (kicks) {
                cursor = std::max(0, cursor);
                const TPoint<float> kick{pairs.mValues[cursor], pairs.mValues[cursor + 1]};
                cursor = (cursor + 2) % PIRandomPairTable::kSize;
                const float k = row.motion * (s.mMotionRandBase + r.mMotionRandVar);
                if (k > 0.0f) velocity = Add(velocity, Mul(kick, k));
            }
            velocity.y += row.weight * (s.mWeightBase + r.mWeightVar);
            r.mVelocity = velocity;
            position = Add(position, Mul(velocity, row.step));
            r.mPosition = position;
            rotation += row.spin * (s.mSpinBase + r.mSpinVar);
            r.mRotation = rotation;
        }

        // Colour and size between the two rows the age lies between. They depend on the age alone, and records born
        // in one update with one life share it and lie side by side in the list: the last age's answers are kept.
        if (r.mAge != blendAge || (!kMoves && !blendKnown)) {
            blendKnown = true;
            blendAge = r.mAge;
            const int32_t rowIndex = std::clamp(r.mAge >> kRowShift, 0, PIOverLifeTable::kRows - 2);
            const float f = static_cast<float>(r.mAge & kRowDivisor) / kRowFraction;
            const PIOverLifeTable::Row& a = rows[rowIndex];
            const PIOverLifeTable::Row& b = rows[rowIndex + 1];
            // f lies in 0..1, so its weight needs none of the conversion's range tests.
            blendColor = BlendWeighted(a.mColor, b.mColor, static_cast<uint32_t>(f * 256.0f));
            fx = a.mSizeX * (1.0f - f) + b.mSizeX * f;
            fy = a.mSizeY * (1.0f - f) + b.mSizeY * f;
#if defined(__SSE2__)
            sizes = _mm_setr_ps(fx, fy, 0.0f, 0.0f);
#endif
        }
        // The finished colour depends on the record's own colour and its visibility alone: kept as well.
        const uint32_t own = (blendColor & r.mColorMask) | r.mColorAdd;
        // One test for the three: the bits that differ, or the first record.
        if (((own ^ finishedFrom) | static_cast<uint32_t>(s.mVisibility ^ finishedVisibility) | finishedUnknown) != 0)
            [[unlikely]] {
            finishedUnknown = 0;
            finishedFrom = own;
            finishedVisibility = s.mVisibility;
            finished = tinting ? BlendColors(own, tintColor, tint) : own;
            finished = FinishColor(finished, setup, finishedVisibility, finishedShown);
#if defined(__SSE2__)
            colouredKnown = false;  // the coloured halves are made again, for the colour now finished
#endif
        }
        if (!finishedShown) [[unlikely]] {
            continue;
        }
        const uint32_t c = finished;
#if defined(__SSE2__)
        if (kBatched && pairwise) {
            // CalcSimpleParticleMatrix and the scale of the draw transform, each x with its y and the matrix's four
            // factors side by side: the same products and sums as the one-value form below, in the same order.
            const PITextureCel* cel = nullptr;
            if (celCount == 1) [[likely]] {
                cel = cels;
            } else if (celCount != 0) {
                const int32_t index = r.mCelIndex;
                cel = &cels[index >= 0 && index < celCount ? index : Wrap(index, celCount)];
            }
            r.mCel = cel;
            const PITextureCel& k = cel != nullptr ? *cel : kNoCel;
            // max (least, v) answers v when v is not a number, as std::max (v, least) does.
            const __m128 wh = _mm_mul_ps(_mm_max_ps(_mm_set1_ps(kMinQuadSide), _mm_mul_ps(sizes, LoadPair(&r.mSizeX))),
                                         LoadPair(&k.mWidthRatio));
            // As FillQuadMatrix: sin 0 and cos 0 are exact.
            float sine = 0.0f;
            float cosine = 1.0f;
            if (rotation != 0.0f) [[unlikely]] {
                sine = std::sin(rotation);
                cosine = std::cos(rotation);
            }
            const __m128 zoom = _mm_set1_ps(r.mZoom);
            __m128 abcd =
                _mm_mul_ps(_mm_mul_ps(_mm_setr_ps(cosine, sine, -sine, cosine), _mm_unpacklo_ps(wh, wh)), zoom);
            __m128 txy = _mm_mul_ps(
                _mm_add_ps(_mm_setr_ps(position.x, position.y, 0.0f, 0.0f), _mm_mul_ps(LoadPair(&k.mPivotOffsetX), wh)),
                zoom);
            txy = _mm_add_ps(txy, _mm_add_ps(LoadPair(&r.mSpawnPoint.x), layerXY));
            if (scales) {
                abcd = _mm_mul_ps(abcd, scaleXY);
                txy = _mm_mul_ps(txy, scaleXY);
            }
            _mm_storeu_ps(&r.mMatrix.a, abcd);
            _mm_storel_pi(reinterpret_cast<__m64*>(&r.mMatrix.tx), txy);
            // AddQuad's tests. Once a quad of a cel is in, the batch holds its texture and the type's mode until it
            // flushes, and only this walk adds to it: the next record of the same cel needs the count tested alone.
            if (cel != quadCel) [[unlikely]] {
                if (cel == nullptr || cel->mImage == nullptr) continue;
                if (mode != batch.mDrawMode || k.mImage != batch.mTexture) {
                    batch.mCount = count;
                    batch.Flush();
                    count = 0;
                    batch.mDrawMode = mode;
                    batch.mTexture = k.mImage;
                }
                quadCel = cel;
                halves = PICelHalves(*cel);
                colouredKnown = false;
            }
            if (count >= TriangleBatch::kQuadFlushAt) [[unlikely]] {
                batch.mCount = count;
                batch.Flush();
                count = 0;
                batch.mDrawMode = mode;
                batch.mTexture = k.mImage;
            }
            if (!colouredKnown) [[unlikely]] {
                colouredKnown = true;
                coloured = PICelHalves(halves, c);
#if PI_WALK_AVX
                colouredVertices = PICelVertices(coloured);
#endif
            }
#if PI_WALK_AVX
            WriteBatchQuadWhole(&batch.mVertices[count], _mm_movelh_ps(txy, txy),
                                _mm_shuffle_ps(abcd, abcd, _MM_SHUFFLE(1, 0, 1, 0)),
                                _mm_shuffle_ps(abcd, abcd, _MM_SHUFFLE(3, 2, 3, 2)), colouredVertices);
#else
            WriteBatchQuad(&batch.mVertices[count], _mm_movelh_ps(txy, txy),
                           _mm_shuffle_ps(abcd, abcd, _MM_SHUFFLE(1, 0, 1, 0)),
                           _mm_shuffle_ps(abcd, abcd, _MM_SHUFFLE(3, 2, 3, 2)), coloured);
#endif
            count += 6;
            if constexpr (!kMoves) {
                if (!r.mDrawn) r.mDrawn = true;
            }
            continue;
        }
#endif
        // CalcSimpleParticleMatrix, with the type's cels at hand.
        const PITextureCel* cel = nullptr;
        if (celCount == 1) {
            cel = cels;  // every index wraps to the one cel
        } else if (celCount != 0) {
            const int32_t index = r.mCelIndex;
            cel = &cels[index >= 0 && index < celCount ? index : Wrap(index, celCount)];
        }
        r.mCel = cel;
        const PITextureCel& k = cel != nullptr ? *cel : kNoCel;
        const float w = std::max(fx * r.mSizeX, kMinQuadSide) * k.mWidthRatio;
        const float h = std::max(fy * r.mSizeY, kMinQuadSide) * k.mHeightRatio;
        PIMatrix m;
        FillQuadMatrix(m, k, w, h, rotation, r.mZoom, position);
        m.Translate(r.mSpawnPoint.x + layerX, r.mSpawnPoint.y + layerY);
        if (layerAngle != 0.0f) m.Rotate(layerAngle);
        if (rotated) {
            m.Multiply(x);
        } else if (scales) {
            m.Scale(x.a, x.d);
        }
        r.mMatrix = m;
        if (cel == nullptr || cel->mImage == nullptr) continue;
        if constexpr (kBatched) {
            if (mode != batch.mDrawMode || k.mImage != batch.mTexture || count >= TriangleBatch::kQuadFlushAt) {
                batch.mCount = count;
                batch.Flush();
                count = 0;
                batch.mDrawMode = mode;
                batch.mTexture = k.mImage;
            }
            if (cel != halvesCel) {
                halvesCel = cel;
                halves = PICelHalves(*cel);
            }
            WriteBatchQuad(&batch.mVertices[count], m, halves, c);
            count += 6;
        } else {
            EmitQuad(g, false, *cel, mode, m, c);
        }
        // The drawn mark is read only by image sampling, which a group whose step the draw takes never does (its
        // paths are fixed with its flags at load): only the plain walk keeps it. Read before it is written, it
        // leaves the record's third line clean once set.
        if constexpr (!kMoves) {
            if (!r.mDrawn) r.mDrawn = true;
        }
    }
    if constexpr (kBatched) batch.mCount = count;
    if constexpr (kMoves) {
        if constexpr (kicks) pairs.mCursor = cursor;
    }
}
