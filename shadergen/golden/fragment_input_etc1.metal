struct FragmentInput
{
	float4 position[[position]];
	float4 color;
	float2 tCoords;
	float2 tAlphaCoords;
};
